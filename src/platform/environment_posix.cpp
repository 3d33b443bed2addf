#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/environment.h"

namespace kavelin {

std::optional<std::string> EnvironmentValue(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return std::nullopt;
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

bool Connects(int family, const sockaddr* address, socklen_t length) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, address, length) == 0;
  close(fd);
  return connected;
}

// An X display named as "[host]:number[.screen]": whether its server takes
// a connection. Only that is asked; Qt does the rest.
bool DisplayAnswers(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  if (host.empty() || host == "unix") {
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // Linux's abstract name first, as the X libraries try it.
      const std::size_t offset = abstract ? 1 : 0;
      if (socketPath.size() + offset >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path + offset, socketPath.data(), socketPath.size());
      const auto length =
          static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socketPath.size() + (abstract ? 0 : 1));
      if (Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length)) return true;
    }
    if (!host.empty()) return false;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(6000 + std::stoi(number));
  if (getaddrinfo(host.empty() ? "localhost" : host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool connected = false;
  for (addrinfo* at = found; at && !connected; at = at->ai_next) {
    connected = Connects(at->ai_family, at->ai_addr, at->ai_addrlen);
  }
  freeaddrinfo(found);
  return connected;
}

}  // namespace

bool CanShowWindows() {
  // A platform chosen by hand (offscreen, wayland, vnc) is Qt's to judge.
  const std::optional<std::string> platform = EnvironmentValue("QT_QPA_PLATFORM");
  if (platform && !platform->empty() && platform->rfind("xcb", 0) != 0) return true;
  const std::optional<std::string> display = EnvironmentValue("DISPLAY");
  return display && DisplayAnswers(*display);
}

}  // namespace kavelin
