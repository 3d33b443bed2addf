#pragma once

#include <string>

// The update run written out by hand for a workstation whose settings file is
// `ini`: the calls the rules need for the same decisions, and nothing else,
// the three server files side by side as the program looks at them. The
// settings read once; each server file opened once, its facts taken from
// what the open brought back, and only the bytes a decision needs read:
// config.sup's always (it is compared), a config.pro's only when it is newer
// than its local copy; the look after reading only before bytes are written.
// config.sup copied only when not in step; a pair's local file replaced when
// the server's is newer, after its backup (a second name); each copy
// crash-safe (temporary file, bytes, mode, time, flush, rename); the working
// directories listed. The server files are closed after the decisions, by
// the threads that opened them, while the caller goes on. Returns false
// when a call failed.
bool FloorUpdateRun(const std::string& ini);
