#pragma once

#include <string>

namespace kavelin {

// The directory that holds the running program, without a trailing separator.
std::string ApplicationDirectory();

// Whether `c` separates the parts of a path on this system.
bool IsPathSeparator(char c);

// The separator this system writes between the parts of a path.
char PreferredSeparator();

// `dir` and `name` with exactly the separator between them that `dir` lacks.
std::string JoinPath(const std::string& dir, const std::string& name);

// `dir` without the separators at its end ("C:\plot\" -> "C:\plot").
std::string WithoutTrailingSeparator(const std::string& dir);

// The share or drive that holds `path`, as a user knows it: "\\server\cad"
// or "Z:" on Windows; elsewhere the mounted file system, by its source where
// it is a network one ("//server/cad", "server:/export"), else by where it
// is mounted. Only text is looked at, never the path itself, which may lie
// on a share that does not answer.
std::string ShareOf(const std::string& path);

// Whether `path` lies on a disk of this machine, where a look answers
// sooner than a thread would start to make it. Told from the mount table
// (Windows: the drive's type) and from the names on the way below where that
// disk is mounted, never by a call to a file system that may be a share: a
// share that does not answer would not answer that either. A link or a
// reparse point on the way, "." or "..", a relative path, a file system not
// known to be a disk, and whatever cannot be told count as far. A folder on
// the way found to be no link is not looked at again while the program runs
// (a start takes moments).
bool OnLocalDisk(const std::string& path);

// What OnLocalDisk is told from, given by each system. Where `path` lies on
// a disk, the part of it that names where that disk is mounted (its drive)
// goes to `*root`; otherwise false.
bool LocalDiskRoot(const std::string& path, std::string* root);
// What a name on the way is, its link not followed.
enum class NameOnTheWay { kMissing, kLink, kOther, kUnknown };
NameOnTheWay LookAtNameOnTheWay(const std::string& path);

// Where a working directory goes when the configured one is missing, with a
// trailing separator: "C:\plot\" on Windows, ~/plot/ elsewhere.
std::string FallbackDirectory(const std::string& name);

}  // namespace kavelin
