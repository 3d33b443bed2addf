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

// Where a working directory goes when the configured one is missing, with a
// trailing separator: "C:\plot\" on Windows, ~/plot/ elsewhere.
std::string FallbackDirectory(const std::string& name);

}  // namespace kavelin
