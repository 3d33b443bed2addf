#include "platform/environment.h"
#include "platform/wide_text_win32.h"

namespace kavelin {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  std::optional<std::wstring> wide = WideFromUtf8(name);
  if (!wide || wide->empty() || wide->find(L'=') != std::wstring::npos) return std::nullopt;
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide->c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();  // set, and empty
    }
    if (length < value.size()) return Utf8FromWide(value.data(), length);
    value.resize(length);
  }
}

bool CanShowWindows() { return true; }
void LetGoOfDisplayCheck() {}

void ForgoAutolaunchedSessionBus() {}

}  // namespace kavelin
