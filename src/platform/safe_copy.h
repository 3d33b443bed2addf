#pragma once
// The crash-safe copy behind FileSystem::CopyFile. The bytes go to a hidden
// temporary file beside the target, which gets the source's last-write time
// (and mode or attributes), is flushed to disk and then renamed into place:
// at every moment the target is whole, old or new.
//
// A target that already has the source's bytes and time is left as it is:
// most starts find config.sup unchanged, and a rewrite would cost a flush to
// disk for nothing. With `failIfExists` an existing target is never
// replaced. With `keepBackup` a target that differs is first copied the same
// way to "<target>.bak". On failure the target is as it was and no temporary
// file is left; a failure reading the source says so (Outcome::atSource).
//
// Temporary copies carry the prefix and suffix below, so that no listing
// counts them and a later copy can tell them from real files. A copy in
// progress holds its temporary file locked (POSIX) or open unshared
// (Windows); one that can be taken was left by a copy that died, and the next
// copy into that folder removes it.

#include <string>

#include "platform/file_system.h"

namespace kavelin {

inline constexpr char kTemporaryPrefix[] = ".kavelin-";
inline constexpr char kTemporarySuffix[] = ".tmp";
inline constexpr char kBackupSuffix[] = ".bak";

Outcome SafeCopy(const std::string& existing, const std::string& target, bool failIfExists, bool keepBackup);

}  // namespace kavelin
