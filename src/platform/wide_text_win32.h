#pragma once

// Conversions between the program's UTF-8 text and the UTF-16 that the
// wide Windows calls take. Windows only; the Windows files of the program
// include the system's header through this one.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The system's names for its narrow and wide calls would otherwise rename the
// program's own FileSystem::CopyFile and FileSystem::DeleteFile.
#undef CopyFile
#undef DeleteFile

// Codes that newer systems define and older SDK headers lack.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

#include <optional>
#include <string>

namespace kavelin {

// Nothing when `utf8` is not valid UTF-8.
std::optional<std::wstring> WideFromUtf8(const std::string& utf8);

std::string Utf8FromWide(const wchar_t* wide, std::size_t length);
inline std::string Utf8FromWide(const std::wstring& wide) { return Utf8FromWide(wide.data(), wide.size()); }

// Nothing when `bytes` is not valid in `codePage`.
std::optional<std::wstring> WideFromCodePage(const std::string& bytes, UINT codePage);

}  // namespace kavelin
