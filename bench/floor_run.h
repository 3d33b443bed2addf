#pragma once

#include <string>

// The update run written out by hand for a workstation whose settings file is
// `ini`: the calls the rules need for the same decisions, and nothing else.
// The settings read once; each server file opened once (is it there, when
// was it written, its bytes); config.sup copied only when not in step; a
// pair's local file replaced when the server's is newer, after its backup (a
// second name); each copy crash-safe (temporary file, bytes, mode, time,
// flush, rename) and put in place only when its source held still; the
// working directories looked at and listed. Returns false when a call
// failed.
bool FloorUpdateRun(const std::string& ini);
