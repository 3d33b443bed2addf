#pragma once

#include <string>

// How the floor takes the three server files: one after another, or each on
// a thread of its own, side by side. Which is faster depends on the disk: a
// thread start costs more than a look at a local file, and far less than a
// round trip to a share.
enum class FloorOrder { kOneAfterAnother, kSideBySide };

// The update run written out by hand for a workstation whose settings file is
// `ini`: the calls the rules need for the same decisions, and nothing else.
// The settings read once; config.sup opened once, its facts taken from what
// the open brought back, its bytes read (they are compared); a config.pro
// held with O_PATH, its facts from what the lookup brought back, and opened
// (through the descriptor) and read only when it is to replace its local
// copy (newer on the server, or the same second and another size); the look
// after reading only before bytes are written.
// config.sup left when in step (bytes, second and mode), written again
// without a backup for the same bytes; a replaced file keeps its old bytes
// as "<file>.bak" (a second name renamed over it) unless the new ones are
// the same; each copy crash-safe (temporary file, bytes, mode, time, flush,
// rename); the working directories listed. Side by side, the server files
// are closed by the threads that opened them while the caller goes on.
// Returns false when a call failed.
bool FloorUpdateRun(const std::string& ini, FloorOrder order);
