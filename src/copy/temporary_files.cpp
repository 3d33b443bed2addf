#include "copy/temporary_files.h"

#include <cstring>

namespace kavelin {
namespace {

using namespace copy_calls;

constexpr std::size_t kHexDigits = 16;

// A number no other copy is likely to pick at the same moment.
std::uint64_t UniqueNumber() {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t mixed = ProcessAndClock() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
  // A final mix, so that close numbers do not make close names.
  mixed ^= mixed >> 33;
  mixed *= 0xFF51AFD7ED558CCDULL;
  mixed ^= mixed >> 33;
  return mixed;
}

}  // namespace

std::string TemporaryPath(const std::string& folder) {
  std::uint64_t number = UniqueNumber();
  char hex[kHexDigits + 1];
  for (int i = kHexDigits - 1; i >= 0; --i, number >>= 4) hex[i] = "0123456789abcdef"[number & 0xF];
  hex[kHexDigits] = '\0';
  return folder + kTemporaryPrefix + hex + kTemporarySuffix;
}

Code CreateUniqueTemporary(const std::string& folder, File* file, std::string* path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *path = TemporaryPath(folder);
    if (Code code = CreateTemporary(*path, file); code != AlreadyExists()) return code;
  }
  return AlreadyExists();
}

void RemoveAbandonedTemporaries(const FolderLock& lock, const std::string& folder) {
  std::vector<std::string> names;
  if (ListNamesHeld(lock, folder, kTemporaryPrefix, &names) != 0) return;
  for (const std::string& name : names) {
    if (IsTemporaryName(name)) RemoveIfAbandoned(folder + name);
  }
}

bool IsTemporaryName(const std::string& name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
  if (name.size() != prefix + kHexDigits + suffix || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
      name.compare(prefix + kHexDigits, suffix, kTemporarySuffix) != 0) {
    return false;
  }
  for (std::size_t i = prefix; i < prefix + kHexDigits; ++i) {
    if (!std::strchr("0123456789abcdef", name[i]) || name[i] == '\0') return false;
  }
  return true;
}

std::vector<std::string> AbandonCopiesInProgress() {
  // A commit that holds the registry is a step of moments on a local disk.
  return InProgress::Files().Abandon(std::chrono::milliseconds(500));
}

std::vector<std::string> CommitsInFlight() { return InProgress::Files().Commits().Told(); }

}  // namespace kavelin
