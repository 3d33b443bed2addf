#pragma once
// Which kept server files are read ahead, decided once: for the system's
// kept files (kept_files.cpp) and the test's fake file system alike.

#include <cstdint>

#include "platform/copy_calls.h"

namespace kavelin {

// Files larger than this are not read ahead: a copy streams them from the
// file held, through the copy's bounded buffer (Streams). A config.pro is a
// few kilobytes, and reading a large one whole first made its copy cost
// twice the straight-line copy (bench: copy-50MB 2.16, 1.08 streamed).
inline constexpr std::uint64_t kLargestReadAhead = 4ull << 20;

// Whether a kept file's bytes are read at its first look: a plain file up to
// kLargestReadAhead, unless its local copy looks like it (a plain file of
// the same size and last-write second, so that no copy is wanted) and it is
// not read to be compared with that copy.
inline bool ReadsAhead(bool plain, std::uint64_t size, bool compared, bool looksLikeLocal) {
  return plain && size <= kLargestReadAhead && (compared || !looksLikeLocal);
}

// Whether a kept file too large to be read ahead is held open for reading,
// so that a copy streams it from that very file: where a copy may be wanted,
// and where holding it keeps no editor on the server from saving it
// (elsewhere it is let go after its look, and a copy reads the path).
inline bool Streams(bool plain, std::uint64_t size, bool compared, bool looksLikeLocal) {
  return plain && size > kLargestReadAhead && (compared || !looksLikeLocal) && !copy_calls::HoldingBlocksReplacement();
}

}  // namespace kavelin
