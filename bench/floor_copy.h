#pragma once

#include <sys/stat.h>

#include <string>

// Replaces `target` by a copy of the open file `in`, read from where it
// stands, which `opened` showed when it was opened: the bytes go to a
// temporary file beside the target, which is put in place only when the
// source still shows the same size and time after the read, with the
// source's mode and times, flushed and renamed: the calls a crash-safe
// replacement needs, in straight-line code. It reads and writes a megabyte
// at a time, as the program's copy does.
bool FloorCopyFromOpen(int in, const struct stat& opened, const std::string& target);

// The same from the file at `source`, opened for it.
bool FloorReplaceWithCopy(const char* source, const std::string& target);

// The same from bytes read before (their source's look after reading is the
// caller's), which `opened` showed.
bool FloorPlaceBytes(const std::string& bytes, const struct stat& opened, const std::string& target);
