#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/environment.h"
#include "platform/loaded_library.h"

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
// that does not answer. libxcb is loaded for the check alone: a start
// without a window never loads it.
struct Xcb {
  decltype(&xcb_connect) connect = nullptr;
  decltype(&xcb_connection_has_error) hasError = nullptr;
  decltype(&xcb_disconnect) disconnect = nullptr;
};

const Xcb* LoadedXcb() {
  static const Xcb xcb = [] {
    Xcb loaded;
    std::string whyNot;
    if (void* library = LoadLibraryAt("libxcb.so.1", whyNot)) {
      loaded.connect = reinterpret_cast<decltype(&xcb_connect)>(LibrarySymbol(library, "xcb_connect"));
      loaded.hasError =
          reinterpret_cast<decltype(&xcb_connection_has_error)>(LibrarySymbol(library, "xcb_connection_has_error"));
      loaded.disconnect = reinterpret_cast<decltype(&xcb_disconnect)>(LibrarySymbol(library, "xcb_disconnect"));
    }
    return loaded;
  }();
  return xcb.connect && xcb.hasError && xcb.disconnect ? &xcb : nullptr;
}

xcb_connection_t* checked = nullptr;

bool DisplayAccepts(const std::string& display) {
  // Without libxcb no X window can be shown either.
  const Xcb* xcb = LoadedXcb();
  if (!xcb) return false;
  xcb_connection_t* connection = xcb->connect(display.c_str(), nullptr);
  const bool accepted = xcb->hasError(connection) == 0;
  if (!accepted) {
    xcb->disconnect(connection);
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
  if (checked) LoadedXcb()->disconnect(checked);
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
