// The file system of a Windows machine, through the wide calls.
#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/file_system.h"
#include "platform/system_reason.h"
#include "platform/wide_text_win32.h"

namespace kavelin {
namespace {

// Temporary copies are hidden and carry this prefix and suffix, so that no
// listing counts them and a later copy can tell them from real files.
constexpr wchar_t kTempPrefix[] = L".kavelin-";
constexpr wchar_t kTempSuffix[] = L".tmp";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Attributes a copy takes over from its source, as the system's own copy
// does, but for read-only: a read-only copy could never be updated again.
constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Outcome Failure(DWORD error = GetLastError()) {
  return Outcome::Failed(SystemReason(static_cast<int>(error)),
                         error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND);
}

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return handle_; }
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  bool Close() {
    if (!IsValid()) return true;
    bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The wide form of a path. A long absolute path gets the "\\?\" form, which
// the system does not cut at MAX_PATH; it is made from the full path, because
// that form takes no "/" and no ".." parts.
std::optional<std::wstring> SystemPath(const std::string& path) {
  std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide) return std::nullopt;
  constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;  // directories leave room for an 8.3 name
  if (wide->size() < kLongestPlainPath || wide->rfind(L"\\\\?\\", 0) == 0) return wide;
  DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

Outcome NotText() { return Failure(ERROR_NO_UNICODE_TRANSLATION); }

// The folder part of a path with its separator ("" for a bare name), so that
// a temporary file lands beside the target.
std::wstring FolderPrefix(const std::wstring& path) {
  std::size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1]) && path[end - 1] != L':') --end;
  return path.substr(0, end);
}

bool IsTemporaryName(const wchar_t* name) {
  std::size_t length = std::wcslen(name);
  std::size_t prefix = std::size(kTempPrefix) - 1, suffix = std::size(kTempSuffix) - 1;
  return length > prefix + suffix && std::wcsncmp(name, kTempPrefix, prefix) == 0 &&
         std::wcscmp(name + length - suffix, kTempSuffix) == 0;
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

// Opens an existing plain file for reading; a directory or a device is refused.
Outcome OpenPlainFile(const std::wstring& path, DWORD flags, Handle* file) {
  Handle opened(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
  if (!opened.IsValid()) {
    DWORD error = GetLastError();
    // A directory cannot be opened as a file; say so rather than "access denied".
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = ERROR_DIRECTORY_NOT_SUPPORTED;
    }
    return Failure(error);
  }
  if (GetFileType(opened.Get()) != FILE_TYPE_DISK) return Failure(ERROR_BAD_FILE_TYPE);
  file->Reset(opened.Release());
  return Outcome::Ok();
}

Outcome CopyContent(HANDLE in, HANDLE out) {
  constexpr DWORD kChunk = 1 << 20;
  static thread_local std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, buffer.get(), kChunk, &got, nullptr)) return Failure();
    if (got == 0) return Outcome::Ok();
    for (DWORD done = 0; done < got;) {
      DWORD put = 0;
      if (!WriteFile(out, buffer.get() + done, got - done, &put, nullptr)) return Failure();
      done += put;
    }
  }
}

// A new, unshared, hidden file beside the target.
Outcome CreateTemporary(const std::wstring& folder, std::wstring* path, Handle* file) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned long long tag = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                             (GetTickCount64() << 8) ^ counter.fetch_add(1);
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
  static thread_local std::unique_ptr<char[]> ours(new char[kChunk]), theirs(new char[kChunk]);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in, ours.get(), kChunk, &got, nullptr)) return false;
    if (got == 0) return ReadFile(file, theirs.get(), 1, &got, nullptr) && got == 0;
    for (DWORD done = 0; done < got;) {
      DWORD more = 0;
      if (!ReadFile(file, theirs.get() + done, got - done, &more, nullptr) || more == 0) return false;
      done += more;
    }
    if (std::memcmp(ours.get(), theirs.get(), got) != 0) return false;
  }
}

// A target that already has the source's bytes and time is left as it is: most starts find config.sup unchanged, and a rewrite would
// cost a flush to disk for nothing (and fail while a program holds it open).
bool AlreadyInStep(HANDLE in, const BY_HANDLE_FILE_INFORMATION& source, const std::wstring& target) {
  Handle file(CreateFileW(target.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid()) return false;
  BY_HANDLE_FILE_INFORMATION st;
  bool same = GetFileType(file.Get()) == FILE_TYPE_DISK && GetFileInformationByHandle(file.Get(), &st) &&
              !(st.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
              st.nFileSizeHigh == source.nFileSizeHigh && st.nFileSizeLow == source.nFileSizeLow &&
              CompareFileTime(&st.ftLastWriteTime, &source.ftLastWriteTime) == 0 && SameBytes(in, file.Get());
  if (!same) {
    LARGE_INTEGER start{};
    SetFilePointerEx(in, start, nullptr, FILE_BEGIN);
  }
  return same;
}

class WindowsInputFile : public InputFile {
 public:
  explicit WindowsInputFile(HANDLE handle) : file_(handle) {}

  Outcome Read(char* buffer, std::size_t size, std::size_t* got) override {
    DWORD wanted = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!ReadFile(file_.Get(), buffer, wanted, &read, nullptr)) return Failure();
    *got = read;
    return Outcome::Ok();
  }

 private:
  Handle file_;
};

class WindowsFileSystem : public FileSystem {
 public:
  Outcome QueryFileLength(const std::string& path, std::uint64_t* length) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)) return Failure();
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Failure(ERROR_DIRECTORY_NOT_SUPPORTED);
    *length = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return Outcome::Ok();
  }

  Outcome QueryAttributes(const std::string& path, std::uint32_t* attributes) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    DWORD found = GetFileAttributesW(wide->c_str());
    if (found == INVALID_FILE_ATTRIBUTES) return Failure();
    *attributes = found;
    return Outcome::Ok();
  }

  Outcome CopyFile(const std::string& existing, const std::string& target, bool failIfExists) override {
    std::optional<std::wstring> from = SystemPath(existing), to = SystemPath(target);
    if (!from || !to) return NotText();
    const DWORD targetAttributes = GetFileAttributesW(to->c_str());
    if (failIfExists && targetAttributes != INVALID_FILE_ATTRIBUTES) return Failure(ERROR_FILE_EXISTS);
    // A read-only target is refused, as the system's own copy refuses it; the
    // rename alone would replace it on some file systems.
    if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY)) {
      return Failure(ERROR_ACCESS_DENIED);
    }
    Handle in;
    if (Outcome opened = OpenPlainFile(*from, FILE_FLAG_SEQUENTIAL_SCAN, &in); !opened) return opened;
    BY_HANDLE_FILE_INFORMATION source;
    if (!GetFileInformationByHandle(in.Get(), &source)) return Failure();
    if (targetAttributes != INVALID_FILE_ATTRIBUTES && AlreadyInStep(in.Get(), source, *to)) return Outcome::Ok();

    const std::wstring folder = FolderPrefix(*to);
    RemoveAbandonedTemporaries(folder);
    std::wstring temp;
    Handle out;
    if (Outcome created = CreateTemporary(folder, &temp, &out); !created) return created;

    Outcome result = CopyContent(in.Get(), out.Get());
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
    if (!out.Close() && result) result = Failure();
    // Between the close and the move another start could take the file for an
    // abandoned one; the move then fails and the target stays as it was.
    if (result) {
      DWORD flags = MOVEFILE_WRITE_THROUGH | (failIfExists ? 0 : MOVEFILE_REPLACE_EXISTING);
      if (!MoveFileExW(temp.c_str(), to->c_str(), flags)) result = Failure();
    }
    if (!result) RemoveIfUnused(temp);
    return result;
  }

  Outcome LastWriteTime(const std::string& path, SystemTime* utc) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    Handle file;
    if (Outcome opened = OpenPlainFile(*wide, 0, &file); !opened) return opened;
    FILETIME written;
    SYSTEMTIME fields;
    if (!GetFileTime(file.Get(), nullptr, nullptr, &written)) return Failure();
    if (!FileTimeToSystemTime(&written, &fields)) return Failure();
    utc->wYear = fields.wYear;
    utc->wMonth = fields.wMonth;
    utc->wDay = fields.wDay;
    utc->wHour = fields.wHour;
    utc->wMinute = fields.wMinute;
    utc->wSecond = fields.wSecond;
    utc->wMilliseconds = fields.wMilliseconds;
    return Outcome::Ok();
  }

  Outcome MakeDirectory(const std::string& path) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    return CreateDirectoryW(wide->c_str(), nullptr) ? Outcome::Ok() : Failure();
  }

  Outcome DeleteFile(const std::string& path) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    return DeleteFileW(wide->c_str()) ? Outcome::Ok() : Failure();
  }

  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    std::optional<std::wstring> wide = SystemPath(dir);
    if (!wide) return NotText();
    std::wstring pattern = *wide;
    if (!pattern.empty() && !IsSeparator(pattern.back()) && pattern.back() != L':') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      // The root of an empty drive has no entry at all, not even ".".
      DWORD attributes = GetFileAttributesW(wide->c_str());
      if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return Outcome::Ok();
      }
      return Failure(error);
    }
    constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
      if (found.dwFileAttributes & kSkipped) continue;
      names->push_back(Utf8FromWide(found.cFileName, std::wcslen(found.cFileName)));
    } while (FindNextFileW(search, &found));
    DWORD error = GetLastError();
    FindClose(search);
    // Directory order: nobody reads the listing in order.
    if (error != ERROR_NO_MORE_FILES) return Failure(error);
    return Outcome::Ok();
  }

  Outcome OpenForInput(const std::string& path, std::unique_ptr<InputFile>* file) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    Handle opened;
    if (Outcome result = OpenPlainFile(*wide, FILE_FLAG_SEQUENTIAL_SCAN, &opened); !result) return result;
    *file = std::make_unique<WindowsInputFile>(opened.Release());
    return Outcome::Ok();
  }

  Outcome CreateEmptyFile(const std::string& path) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    // OPEN_ALWAYS never truncates a file that appeared meanwhile.
    Handle file(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.IsValid() ? Outcome::Ok() : Failure();
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeRealFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace kavelin
