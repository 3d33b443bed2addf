// The file system of a Windows machine, through the wide calls.
#include <cwchar>
#include <memory>
#include <optional>

#include "platform/far_file.h"
#include "platform/file_calls_win32.h"
#include "platform/kept_files.h"
#include "platform/safe_copy.h"

namespace kavelin {
namespace {

// A FILETIME as whole seconds since 1970, the fraction dropped (also before 1970).
FileTime WriteTimeOf(const FILETIME& time) {
  // A FILETIME counts steps of 100 nanoseconds from 1601; kEpochTicks is the distance from there
  // to 1970 in the same steps.
  constexpr long long kTicksPerSecond = 10000000, kEpochTicks = 116444736000000000LL;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // The result is negative for times before 1970.
  const long long ticks =
      static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) -
      kEpochTicks;
  long long seconds = ticks / kTicksPerSecond;
  // Division rounds toward zero, so a negative time with a fraction needs one second less:
  // -15000000 ticks divide to -1 with remainder -5000000, and become -2. Whole negative seconds
  // have remainder 0 and stay.
  if (ticks % kTicksPerSecond < 0) --seconds;
  return FileTime{std::chrono::seconds{seconds}};
}

// Has no fields, so calls share no state through the object. Calls that use the wide functions
// directly convert the path first and end with NotText when SystemPath gives nothing. KeepOpen and
// CloseKept stay as FileSystem defines them.
class WindowsFileSystem : public FileSystem {
 public:
  Outcome Inspect(const std::string& path, PathFacts* facts) override { return InspectByIdentity(path, facts); }

  Outcome CopyFile(const std::string& existing, const std::string& target, CopyMode mode) override {
    return SafeCopy(existing, target, {mode});
  }
  Outcome PlanCopy(const std::string& existing, const std::string& target, CopyMode mode, CopyPlan* plan) override {
    return SafeCopy(existing, target, {mode, plan});
  }

  Outcome ReadLastWriteTime(const std::string& path, FileTime* written, std::uint64_t* size) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    Handle file;
    if (Outcome opened = OpenPlainFile(*wide, 0, &file); !opened) return opened;
    FILETIME time;
    LARGE_INTEGER length;
    // Time and size come from the same open handle, so both belong to one file even if the path is
    // replaced meanwhile. The results are set only once both calls have succeeded.
    if (!GetFileTime(file.Get(), nullptr, nullptr, &time) || !GetFileSizeEx(file.Get(), &length)) return Failure();
    *written = WriteTimeOf(time);
    *size = static_cast<std::uint64_t>(length.QuadPart);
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
    // A symbolic link is removed itself, not its target; a directory is refused.
    return DeleteFileW(wide->c_str()) ? Outcome::Ok() : Failure();
  }

  Outcome ListPlainFiles(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    std::optional<std::wstring> wide = SystemPath(dir);
    if (!wide) return NotText();
    std::wstring pattern = *wide;
    // `D:\logs` becomes `D:\logs\*`. After a bare `D:` no separator is added, because `D:\*` would
    // list the root and not the drive's current directory.
    if (!pattern.empty() && !IsSeparator(pattern.back()) && pattern.back() != L':') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    // FindExInfoBasic leaves out the short names, which are not used here, and the large fetch
    // asks for more entries per query. The call already delivers the first entry, hence the
    // do-while below.
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      // Taken before GetFileAttributesW, which may replace the last error.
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
      // In a do-while, `continue` goes on to the condition, so the next entry is still fetched.
      if (found.dwFileAttributes & kSkipped) continue;
      names->push_back(Utf8FromWide(found.cFileName, std::wcslen(found.cFileName)));
    } while (FindNextFileW(search, &found));
    // The loop ends the same way at the last entry and on an error; the code has to be read before
    // FindClose can change it.
    DWORD error = GetLastError();
    FindClose(search);
    // Directory order: nobody reads the listing in order.
    if (error != ERROR_NO_MORE_FILES) return Failure(error);
    return Outcome::Ok();
  }

  Outcome ReadStill(const std::string& path, std::size_t limit, const Deadline& deadline, std::string* bytes) override {
    return ReadHeldStill(path, limit, deadline, bytes);
  }

  Outcome SameFile(const std::string& a, const std::string& b, bool* same) override {
    return SameFileByIdentity(a, b, same);
  }

  Outcome CreateEmptyFile(const std::string& path) override {
    std::optional<std::wstring> wide = SystemPath(path);
    if (!wide) return NotText();
    // CREATE_NEW: never through a link into a place the link names.
    Handle file(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.IsValid()) return Outcome::Ok();
    const DWORD error = GetLastError();
    // A plain file that appeared meanwhile is kept as it is.
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    // The attributes are those of the name itself, so the reparse point test turns away a link
    // even when it leads to a plain file. Any other error is reported, whatever is at the path.
    if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attributes != INVALID_FILE_ATTRIBUTES &&
        !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      return Outcome::Ok();
    }
    return Failure(error);
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace kavelin
