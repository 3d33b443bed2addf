// The calls of the crash-safe copy on Windows (see copy_calls.h), through
// the wide calls.
#include <cstring>
#include <optional>

#include "platform/copy_calls.h"
#include "platform/file_calls_win32.h"
// clang-format off: after the system's headers it builds on.
#include <restartmanager.h>
// clang-format on

namespace kavelin::copy_calls {
namespace {

// Attributes that travel with a copy, as with the system's own copy, but
// for read-only: a read-only copy could never be updated again.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr long long kTicksPerSecond = 10000000, kEpochTicks = 116444736000000000LL;

HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

Code LastError() { return static_cast<Code>(GetLastError()); }

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// Ticks of 100 ns since 1601 as seconds since 1970, rounded down, and the rest.
Moment MomentOf(std::int64_t ticks) {
  const long long since1970 = ticks - kEpochTicks;
  long long seconds = since1970 / kTicksPerSecond, rest = since1970 % kTicksPerSecond;
  if (rest < 0) {
    seconds -= 1;
    rest += kTicksPerSecond;
  }
  return {seconds, rest};
}

std::int64_t TicksOf(const Moment& moment) { return moment.seconds * kTicksPerSecond + moment.fraction + kEpochTicks; }

// A path the system takes; a path that is not text names nothing.
std::optional<std::wstring> Wide(const std::string& path) { return SystemPath(path); }

Code Adopted(HANDLE handle, File* file) {
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file->Adopt(reinterpret_cast<std::intptr_t>(handle));
  return 0;
}

// The final path of an open file or folder, as the system resolved it.
std::optional<std::wstring> FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < size) {
      path.resize(length);
      return path;
    }
    path.assign(length + 1, L'\0');  // the size it needs, and room for its end
  }
  return std::nullopt;
}

}  // namespace

Code File::Read(char* buffer, std::size_t size, std::size_t* got) {
  DWORD wanted = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  DWORD read = 0;
  if (!ReadFile(AsHandle(native_), buffer, wanted, &read, nullptr)) return LastError();
  *got = read;
  return 0;
}

Code File::Write(const char* buffer, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    DWORD chunk = size - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - done);
    DWORD put = 0;
    if (!WriteFile(AsHandle(native_), buffer + done, chunk, &put, nullptr)) return LastError();
    done += put;
  }
  return 0;
}

Code File::Look(Facts* facts) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(AsHandle(native_), &info)) return LastError();
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(AsHandle(native_), FileBasicInfo, &basic, sizeof basic)) return LastError();
  *facts = Facts{};
  facts->directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts->plain = !facts->directory && GetFileType(AsHandle(native_)) == FILE_TYPE_DISK;
  facts->size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  facts->written = MomentOf(Ticks(info.ftLastWriteTime));
  facts->changed = MomentOf(basic.ChangeTime.QuadPart);
  facts->mode = info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  facts->volume = info.dwVolumeSerialNumber;
  facts->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  facts->links = info.nNumberOfLinks;
  return 0;
}

// The redirector answers from what the open brought back.
Code File::LookAsOpened(Facts* facts) { return Look(facts); }

Code File::Rewind() {
  LARGE_INTEGER start{};
  return SetFilePointerEx(AsHandle(native_), start, nullptr, FILE_BEGIN) ? 0 : LastError();
}

Code File::TakeStamp(const Facts& source) {
  FILE_BASIC_INFO basic{};  // zero times stay as they are
  basic.LastWriteTime.QuadPart = TicksOf(source.written);
  basic.FileAttributes = (source.mode & kCopiedAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  return SetFileInformationByHandle(AsHandle(native_), FileBasicInfo, &basic, sizeof basic) ? 0 : LastError();
}

// A new file takes its folder's inherited rights, a replaced one is renamed
// over the old: there is no owner to hand on.
Code File::TakeOwner(const Facts&) { return 0; }

Code File::Flush() { return FlushFileBuffers(AsHandle(native_)) ? 0 : LastError(); }

Code File::Close() {
  if (native_ == kNone) return 0;
  HANDLE handle = AsHandle(native_);
  native_ = kNone;
  return CloseHandle(handle) ? 0 : LastError();
}

// Opens an existing file for reading.
Code OpenForReading(const std::string& path, DWORD share, DWORD flags, File* file) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  return Adopted(CreateFileW(wide->c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr),
                 file);
}

// Writers are refused while the copy reads. Backup semantics open a folder
// too, so that a look can say what it is.
Code OpenSource(const std::string& path, File* file) {
  return OpenForReading(path, FILE_SHARE_READ, FILE_FLAG_BACKUP_SEMANTICS, file);
}

// An open is one round trip on a share here, as a look is.
Code HoldSource(const std::string& path, File* file) { return OpenSource(path, file); }

Code OpenHeld(File*) { return 0; }

// A folder opens too, so that a look can say what it is.
Code OpenTarget(const std::string& path, File* file) {
  return OpenForReading(path, kShareAll, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, file);
}

Code LookAtTarget(const std::string& path, Facts* facts) {
  File file;
  const Code code = OpenTarget(path, &file);
  return code != 0 ? code : file.Look(facts);
}

std::uint32_t ModeInPlaceOf(std::uint32_t source, std::uint32_t old) {
  return source | (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

bool HoldingBlocksReplacement() { return true; }
// The lock is a mutex of the folder's name: the folder's own rights do not
// come into it.
bool IsFolderNotReadable(Code) { return false; }
bool IsBusy(Code code) { return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION; }
bool IsHeldOpen(Code code, const std::string& target) {
  if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) return false;
  std::optional<std::wstring> wide = Wide(target);
  if (!wide) return false;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}
bool IsNotFound(Code code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// The Restart Manager knows which programs hold a file open.
std::string HoldersOf(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return {};
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (RmStartSession(&session, 0, key) != ERROR_SUCCESS) return {};
  std::string names;
  LPCWSTR files[] = {wide->c_str()};
  UINT needed = 0, count = 8;
  RM_PROCESS_INFO found[8];
  DWORD reasons = 0;
  if (RmRegisterResources(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
      RmGetList(session, &needed, &count, found, &reasons) == ERROR_SUCCESS) {
    for (UINT i = 0; i < count; ++i) {
      if (!names.empty()) names += ", ";
      names += Utf8FromWide(found[i].strAppName, std::wcslen(found[i].strAppName));
    }
  }
  RmEndSession(session);
  return names;
}
Code AlreadyExists() { return ERROR_FILE_EXISTS; }
Code NotFound() { return ERROR_FILE_NOT_FOUND; }
Code NotSupported() { return ERROR_NOT_SUPPORTED; }
Code TimedOut() { return ERROR_TIMEOUT; }

Code ResolveTarget(const std::string& path, std::string* target, bool* dangling) {
  *target = path;
  *dangling = false;
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  // A link or junction: the file it leads to is replaced.
  Handle file(CreateFileW(wide->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsValid()) {
    *dangling = true;
    return LastError();
  }
  std::optional<std::wstring> final = FinalPath(file.Get());
  if (!final) return LastError();
  if (final->rfind(L"\\\\?\\UNC\\", 0) == 0) {
    *final = L"\\\\" + final->substr(8);
  } else if (final->rfind(L"\\\\?\\", 0) == 0) {
    *final = final->substr(4);
  }
  *target = Utf8FromWide(final->c_str(), final->size());
  return 0;
}

Code OpenToLook(const std::string& path, File* file) {
  return OpenForReading(path, kShareAll, FILE_FLAG_BACKUP_SEMANTICS, file);
}

Code MakeFolder(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  return CreateDirectoryW(wide->c_str(), nullptr) ? 0 : LastError();
}

Code RemoveName(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  return DeleteFileW(wide->c_str()) ? 0 : LastError();
}

Code ListPlainFileNames(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::optional<std::wstring> wide = Wide(folder);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  std::wstring pattern = *wide;
  if (!pattern.empty() && !IsSeparator(pattern.back()) && pattern.back() != L':') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The root of an empty drive has no entry at all, not even ".".
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return 0;
    }
    return error;
  }
  constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    if (found.dwFileAttributes & kSkipped) continue;
    names->push_back(Utf8FromWide(found.cFileName, std::wcslen(found.cFileName)));
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// The system checks the folder's ACL for the right to add a file when the
// folder is opened asking for it; nothing is written.
Code MayWriteIn(const std::string& folder) {
  std::optional<std::wstring> wide = Wide(folder.empty() ? std::string(".") : folder);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  HANDLE handle =
      CreateFileW(wide->c_str(), FILE_ADD_FILE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  CloseHandle(handle);
  return 0;
}

Code HoldFolderOpen(const std::string& folder, File* held) {
  std::optional<std::wstring> wide = Wide(folder.empty() ? std::string(".") : folder);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  // Without FILE_SHARE_DELETE: nobody renames or removes the folder while it
  // is held, so its path leads to it until its listed names are deleted.
  HANDLE handle =
      CreateFileW(wide->c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  held->Adopt(reinterpret_cast<std::intptr_t>(handle));
  return 0;
}

Code ListPlainFileNamesHeld(const File&, const std::string& folder, std::vector<std::string>* names) {
  return ListPlainFileNames(folder, names);
}

Code RemoveNameHeld(const File&, const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') path += '\\';
  return RemoveName(path + name);
}

Code CreateEmpty(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  // CREATE_NEW: never through a link into a place the link names.
  Handle file(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file.IsValid()) return 0;
  const DWORD error = GetLastError();
  // A plain file that appeared meanwhile is kept as it is.
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attributes != INVALID_FILE_ATTRIBUTES &&
      !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return 0;
  }
  return error;
}

Code Identify(const std::string& path, Facts* facts) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  HANDLE file = CreateFileW(wide->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION info;
  const bool looked = GetFileInformationByHandle(file, &info);
  const Code code = looked ? 0 : LastError();
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  // A pipe opens and then tells nothing, not even why (Wine).
  if (!looked) return code != 0 ? code : ERROR_INVALID_FUNCTION;
  *facts = Facts{};
  facts->directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts->plain = !facts->directory && type == FILE_TYPE_DISK;
  facts->size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  facts->written = MomentOf(Ticks(info.ftLastWriteTime));
  facts->volume = info.dwVolumeSerialNumber;
  facts->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  facts->links = info.nNumberOfLinks;
  return 0;
}

bool IsDeviceName(const std::string& path) {
  const std::string used = NameUsed(path);
  const std::size_t slash = used.find_last_of("\\/:");
  std::string name = used.substr(slash == std::string::npos ? 0 : slash + 1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (name == "NUL" || name == "CON" || name == "PRN" || name == "AUX") return true;
  return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) && name[3] >= '1' &&
         name[3] <= '9';
}

std::string NameUsed(const std::string& path) {
  // A path in the "\\?\" form is taken as it stands, blanks and all.
  std::optional<std::wstring> wide = Wide(path);
  if (!wide || wide->rfind(L"\\\\?\\", 0) == 0) return path;
  std::size_t end = path.size();
  while (end > 0 && (path[end - 1] == ' ' || path[end - 1] == '.')) --end;
  const std::size_t found = end == 0 ? std::string::npos : path.find_last_of("\\/:", end - 1);
  const std::size_t start = found == std::string::npos ? 0 : found + 1;
  const std::string name = path.substr(start, end - start);
  // A name of dots alone ("..") is not cut away.
  if (end == path.size() || name.empty()) return path;
  return path.substr(0, end);
}

bool SameName(const std::string& a, const std::string& b) {
  std::optional<std::wstring> first = Wide(a), second = Wide(b);
  if (!first || !second) return a == b;
  return CompareStringOrdinal(first->c_str(), static_cast<int>(first->size()), second->c_str(),
                              static_cast<int>(second->size()), TRUE) == CSTR_EQUAL;
}

bool NameExists(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

Code MayReplace(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  const DWORD attributes = GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  // The rename alone would replace it on some file systems.
  if (attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
  // A program that holds it open without letting others delete it (a CAD
  // program, a viewer) keeps any file from taking its place: found before a
  // second name of it is made, which could not be removed again either.
  Handle file(CreateFileW(wide->c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.IsValid() ? 0 : LastError();
}

std::string FolderOf(const std::string& path) {
  std::size_t end = path.size();
  while (end > 0 && path[end - 1] != '\\' && path[end - 1] != '/' && path[end - 1] != ':') --end;
  return path.substr(0, end);
}

Code ListNamesHeld(const FolderLock&, const std::string& folder, const std::string& prefix,
                   std::vector<std::string>* names) {
  return ListNames(folder, prefix, names);
}

Code ListNames(const std::string& folder, const std::string& prefix, std::vector<std::string>* names) {
  names->clear();
  std::optional<std::wstring> pattern = Wide(folder + prefix + "*");
  if (!pattern) return ERROR_NO_UNICODE_TRANSLATION;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastError();
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    names->push_back(Utf8FromWide(found.cFileName, std::wcslen(found.cFileName)));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return 0;
}

void FolderLock::Release() {
  if (native_ == -1) return;
  ReleaseMutex(AsHandle(native_));
  CloseHandle(AsHandle(native_));
  native_ = -1;
}

// Windows cannot lock a folder: every start that works in it takes a mutex
// named after the folder's final path instead. One whose owner died is
// handed on at once.
Code LockFolder(const std::string& folder, std::chrono::milliseconds patience, FolderLock* lock) {
  std::optional<std::wstring> wide = Wide(folder.empty() ? "." : folder);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  Handle directory(
      CreateFileW(wide->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory.IsValid()) return LastError();
  // Where the system cannot say (seen under Wine with long paths), the
  // spelling given serves.
  std::optional<std::wstring> final = FinalPath(directory.Get());
  if (!final) final = *wide;
  // In capitals as the user's language writes them (CharUpperBuff's own
  // rule, without the window library it lives in).
  std::wstring upper(final->size(), L'\0');
  if (LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, final->data(), static_cast<int>(final->size()),
                    upper.data(), static_cast<int>(upper.size()), nullptr, nullptr,
                    0) == static_cast<int>(upper.size())) {
    *final = std::move(upper);
  }
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (wchar_t c : *final) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
  wchar_t name[64];
  std::swprintf(name, 64, L"Local\\kavelin-folder-%016llx", static_cast<unsigned long long>(hash));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (!mutex) return LastError();
  const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(patience.count()));
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return waited == WAIT_TIMEOUT ? TimedOut() : LastError();
  }
  lock->Release();
  lock->native_ = reinterpret_cast<std::intptr_t>(mutex);
  return 0;
}

Code CreateTemporary(const std::string& path, File* file) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return ERROR_NO_UNICODE_TRANSLATION;
  return Adopted(CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN, nullptr),
                 file);
}

// Through a handle that no one else may share: a file still open anywhere stays.
void RemoveIfAbandoned(const std::string& path) {
  std::optional<std::wstring> wide = Wide(path);
  if (!wide) return;
  Handle file(CreateFileW(wide->c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.IsValid()) return;
  // A leftover that is a second name of a live file (a backup's, cut short)
  // shares its attributes: only the name goes. A file of its own is made
  // writable first, for a read-only file refuses to go.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file.Get(), &info) && info.nNumberOfLinks <= 1) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof basic);
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition);
}

void Remove(const std::string& path) {
  if (std::optional<std::wstring> wide = Wide(path)) DeleteFileW(wide->c_str());
}

void Discard(File& file, const std::string&) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(AsHandle(file.Native()), FileDispositionInfo, &disposition, sizeof disposition);
}

Code RenameOver(File* file, const std::string& path, const std::string& target, bool replace, bool overReadOnly) {
  std::optional<std::wstring> from = Wide(path), to = Wide(target);
  if (!from || !to) return ERROR_NO_UNICODE_TRANSLATION;
  if (replace && overReadOnly) {
    const DWORD attributes = GetFileAttributesW(to->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      SetFileAttributesW(to->c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
  }
  if (!file) return MoveFileExW(from->c_str(), to->c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0) ? 0 : LastError();
  // Through its own handle, still unshared: no other start ever sees it
  // closed and takes it for abandoned.
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + to->size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(to->size() * sizeof(wchar_t));
  std::memcpy(info->FileName, to->c_str(), info->FileNameLength);
  return SetFileInformationByHandle(AsHandle(file->Native()), FileRenameInfo, info, static_cast<DWORD>(buffer.size()))
             ? 0
             : LastError();
}

Code HardLink(const std::string& path, const std::string& link) {
  std::optional<std::wstring> from = Wide(path), to = Wide(link);
  if (!from || !to) return ERROR_NO_UNICODE_TRANSLATION;
  return CreateHardLinkW(to->c_str(), from->c_str(), nullptr) ? 0 : LastError();
}

std::uint64_t ProcessAndClock() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^ static_cast<std::uint64_t>(now.QuadPart);
}

}  // namespace kavelin::copy_calls
