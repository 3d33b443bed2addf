#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/environment.h"

namespace kavelin {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return std::nullopt;
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

// Whether the X server of `display` takes this program as a client: it
// answers, and lets us in (another user's display, or one whose key we lack,
// refuses). xcb parses the name itself, so a malformed one is just a display
// that does not answer.
xcb_connection_t* checked = nullptr;

bool DisplayAccepts(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool accepted = xcb_connection_has_error(connection) == 0;
  if (!accepted) {
    xcb_disconnect(connection);
    return false;
  }
  LetGoOfDisplayCheck();
  checked = connection;
  return true;
}

}  // namespace

bool CanShowWindows() {
  // A platform chosen by hand (offscreen, wayland, vnc) is Qt's to judge.
  const std::optional<std::string> platform = EnvironmentValue("QT_QPA_PLATFORM");
  if (platform && !platform->empty() && platform->rfind("xcb", 0) != 0) return true;
  const std::optional<std::string> display = EnvironmentValue("DISPLAY");
  return display && !display->empty() && DisplayAccepts(*display);
}

void LetGoOfDisplayCheck() {
  if (checked) xcb_disconnect(checked);
  checked = nullptr;
}

void ForgoAutolaunchedSessionBus() {
  const std::optional<std::string> address = EnvironmentValue("DBUS_SESSION_BUS_ADDRESS");
  if (address && !address->empty()) return;
  // The bus of the user's session, where the library looks next.
  if (const std::optional<std::string> runtime = EnvironmentValue("XDG_RUNTIME_DIR"); runtime && !runtime->empty()) {
    struct stat bus {};
    if (::stat((*runtime + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  }
  // An address of no kind the library can reach: it gives up at once and
  // starts nothing.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace kavelin
