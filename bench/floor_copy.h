#pragma once

#include <string>

// Replaces `target` by a copy of `source` with the source's last-write time,
// written to a temporary file beside it, flushed and renamed into place: the
// calls a crash-safe replacement needs, in straight-line code.
bool FloorReplaceWithCopy(const char* source, const std::string& target);
