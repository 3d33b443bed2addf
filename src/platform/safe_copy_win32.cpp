// The crash-safe copy on Windows (see safe_copy.h), through the wide calls.
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/file_calls_win32.h"
#include "platform/safe_copy.h"

namespace kavelin {
namespace {

// Attributes a copy takes over from its source, as the system's own copy
// does, but for read-only: a read-only copy could never be updated again.
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A source that others are writing is tried again after a pause, this many
// times in all.
constexpr int kAttempts = 5;
constexpr DWORD kPauseMilliseconds = 200;

// The prefix and suffix of temporary copies, in the system's wide text.
const std::wstring kTempPrefix(kTemporaryPrefix, kTemporaryPrefix + sizeof kTemporaryPrefix - 1);
const std::wstring kTempSuffix(kTemporarySuffix, kTemporarySuffix + sizeof kTemporarySuffix - 1);

// The folder part of a path with its separator ("" for a bare name), so that
// a temporary file lands beside the target.
std::wstring FolderPrefix(const std::wstring& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1]) && path[end - 1] != L':') --end;
  return path.substr(0, end);
}

bool IsTemporaryName(const wchar_t* name) {
  std::size_t length = std::wcslen(name);
  std::size_t prefix = kTempPrefix.size(), suffix = kTempSuffix.size();
  return length > prefix + suffix && std::wcsncmp(name, kTempPrefix.c_str(), prefix) == 0 &&
         std::wcscmp(name + length - suffix, kTempSuffix.c_str()) == 0;
}

// Removes a file through a handle that no one else may share: a file still
// open anywhere stays.
bool RemoveIfUnused(const std::wstring& path) {
  Handle file(CreateFileW(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid()) return false;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;  // a read-only file refuses to go
  SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof basic);
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// A copy in progress holds its temporary file open unshared; one that can be
// opened so was left by a copy that died, and goes.
void RemoveAbandonedTemporaries(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  std::wstring pattern = folder + kTempPrefix + L"*" + kTempSuffix;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // The pattern also matches short names; only the real name counts.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryName(found.cFileName)) continue;
    RemoveIfUnused(folder + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

Outcome CopyContent(HANDLE in, HANDLE out) {
  constexpr DWORD kChunk = 1 << 20;
  std::vector<char> buffer(kChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.data(), kChunk, &got, nullptr)) return Failure().AtSource();
    if (got == 0) return Outcome::Ok();
    for (DWORD done = 0; done < got;) {
      DWORD put = 0;
      if (!WriteFile(out, buffer.data() + done, got - done, &put, nullptr)) return Failure();
      done += put;
    }
  }
}

// A new, unshared, hidden file beside the target.
Outcome CreateTemporary(const std::wstring& folder, std::wstring* path, Handle* file) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long tag =
        (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ (GetTickCount64() << 8) ^ counter.fetch_add(1);
    wchar_t hex[17];
    for (int i = 15; i >= 0; --i, tag >>= 4) hex[i] = L"0123456789abcdef"[tag & 0xF];
    hex[16] = L'\0';
    std::wstring candidate = folder + kTempPrefix + hex + kTempSuffix;
    HANDLE created = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      *path = candidate;
      file->Reset(created);
      return Outcome::Ok();
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return Failure();
  }
  return Failure(ERROR_FILE_EXISTS);
}

// Whether `file` holds exactly the bytes of `in` from where both stand.
bool SameBytes(HANDLE in, HANDLE file) {
  constexpr DWORD kChunk = 1 << 16;
  std::vector<char> ours(kChunk), theirs(kChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, ours.data(), kChunk, &got, nullptr)) return false;
    if (got == 0) return ReadFile(file, theirs.data(), 1, &got, nullptr) && got == 0;
    for (DWORD done = 0; done < got;) {
      DWORD more = 0;
      if (!ReadFile(file, theirs.data() + done, got - done, &more, nullptr) || more == 0) return false;
      done += more;
    }
    if (std::memcmp(ours.data(), theirs.data(), got) != 0) return false;
  }
}

// Two file times in the same second, as the pair rule compares: a file
// system that keeps coarser times would otherwise rewrite at every start.
bool SameSecond(const FILETIME& a, const FILETIME& b) {
  auto seconds = [](const FILETIME& t) {
    return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000ULL;
  };
  return seconds(a) == seconds(b);
}

// Whether the target already has the source's bytes and time; such a target
// is left alone even while a program holds it open.
bool AlreadyInStep(HANDLE in, const BY_HANDLE_FILE_INFORMATION& source, const std::wstring& target) {
  Handle file(CreateFileW(target.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid()) return false;
  BY_HANDLE_FILE_INFORMATION st;
  bool same = GetFileType(file.Get()) == FILE_TYPE_DISK && GetFileInformationByHandle(file.Get(), &st) &&
              !(st.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
              st.nFileSizeHigh == source.nFileSizeHigh && st.nFileSizeLow == source.nFileSizeLow &&
              SameSecond(st.ftLastWriteTime, source.ftLastWriteTime) && SameBytes(in, file.Get());
  if (!same) {
    LARGE_INTEGER start{};
    SetFilePointerEx(in, start, nullptr, FILE_BEGIN);
  }
  return same;
}

// Moves an open file to `target` in one step, replacing it when allowed.
bool RenameOpenFile(HANDLE file, const std::wstring& target, bool replace) {
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.c_str(), info->FileNameLength);
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

Outcome SafeCopy(const std::string& existing, const std::string& target, bool failIfExists, bool keepBackup) {
  std::optional<std::wstring> from = SystemPath(existing), to = SystemPath(target);
  if (!from || !to) return NotText();
  const DWORD targetAttributes = GetFileAttributesW(to->c_str());
  if (failIfExists && targetAttributes != INVALID_FILE_ATTRIBUTES) return Failure(ERROR_FILE_EXISTS);
  // A read-only target is refused, as the system's own copy refuses it; the
  // rename alone would replace it on some file systems.
  if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY)) {
    return Failure(ERROR_ACCESS_DENIED);
  }
  // Others may read the source meanwhile, but not write it: an editor saving
  // it waits, or the copy tries again a little later.
  Handle in;
  for (int attempt = 1;; ++attempt) {
    Outcome opened = OpenPlainFile(*from, FILE_FLAG_SEQUENTIAL_SCAN, &in, FILE_SHARE_READ);
    if (opened) break;
    if (GetLastError() != ERROR_SHARING_VIOLATION || attempt == kAttempts) return std::move(opened).AtSource();
    Sleep(kPauseMilliseconds);
  }
  BY_HANDLE_FILE_INFORMATION source;
  if (!GetFileInformationByHandle(in.Get(), &source)) return Failure().AtSource();
  if (targetAttributes != INVALID_FILE_ATTRIBUTES && AlreadyInStep(in.Get(), source, *to)) return Outcome::Ok();
  // The old file is kept whole beside the target before it goes; without its
  // backup it is not replaced.
  if (keepBackup && targetAttributes != INVALID_FILE_ATTRIBUTES &&
      !(targetAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    if (Outcome backup = SafeCopy(target, target + kBackupSuffix, false, false); !backup) {
      return Outcome::Failed("Sicherungskopie " + target + kBackupSuffix + " nicht möglich: " + backup.reason);
    }
  }

  const std::wstring folder = FolderPrefix(*to);
  RemoveAbandonedTemporaries(folder);
  std::wstring temp;
  Handle out;
  if (Outcome created = CreateTemporary(folder, &temp, &out); !created) return created;

  Outcome result = CopyContent(in.Get(), out.Get());
  // A writer that had the source open before: its bytes would carry the
  // source's time without the source ever having had them at that time.
  BY_HANDLE_FILE_INFORMATION after;
  if (result && (!GetFileInformationByHandle(in.Get(), &after) || after.nFileSizeLow != source.nFileSizeLow ||
                 after.nFileSizeHigh != source.nFileSizeHigh ||
                 CompareFileTime(&after.ftLastWriteTime, &source.ftLastWriteTime) != 0)) {
    result = Outcome::Failed("die Datei auf dem Server ändert sich gerade (wird gespeichert)").AtSource();
  }
  in.Close();
  if (result) {
    FILE_BASIC_INFO basic{};  // zero times stay as they are
    basic.LastAccessTime.LowPart = source.ftLastAccessTime.dwLowDateTime;
    basic.LastAccessTime.HighPart = static_cast<LONG>(source.ftLastAccessTime.dwHighDateTime);
    basic.LastWriteTime.LowPart = source.ftLastWriteTime.dwLowDateTime;
    basic.LastWriteTime.HighPart = static_cast<LONG>(source.ftLastWriteTime.dwHighDateTime);
    basic.FileAttributes = (source.dwFileAttributes & kCopiedAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    if (!SetFileInformationByHandle(out.Get(), FileBasicInfo, &basic, sizeof basic)) result = Failure();
  }
  if (result && !FlushFileBuffers(out.Get())) result = Failure();
  // Renamed through its own handle, still unshared: no other start ever sees
  // it closed and takes it for abandoned.
  if (result && !RenameOpenFile(out.Get(), *to, !failIfExists)) result = Failure();
  if (!out.Close() && result) result = Failure();
  if (!result) RemoveIfUnused(temp);
  return result;
}

}  // namespace kavelin
