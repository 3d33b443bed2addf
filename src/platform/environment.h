#pragma once

#include <optional>
#include <string>

namespace kavelin {

// The value of the environment variable `name`, as UTF-8; empty when it is
// not set. Names compare as the system compares them: without regard to case
// on Windows, exactly elsewhere.
std::optional<std::string> EnvironmentValue(const std::string& name);

// Whether a window can be shown: on Linux a display to connect to (or a Qt
// platform that needs none); on Windows always. The check's connection to
// the X server is kept until LetGoOfDisplayCheck, once the toolkit has its
// own: on a display with no other client (a kiosk session, the first
// program of a login) the server would otherwise reset in between, and the
// window would wait for it.
bool CanShowWindows();
void LetGoOfDisplayCheck();

// Where no session bus is to be found (a login script, cron, a display of
// its own), the toolkit's bus library would start one: it forks this
// program, threads and all, and leaves the new bus running after us. This
// tells it that there is none. Before any thread starts; nothing on Windows.
void ForgoAutolaunchedSessionBus();

}  // namespace kavelin
