// The system log of a POSIX workstation: one datagram to the syslog socket,
// which rsyslog and systemd's journal both read, in the form the C library's
// syslog() sends. Written here rather than through syslog(), which says
// nothing when no daemon listens and may wait for one that does not read.
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/event_log.h"

namespace kavelin {
namespace {

constexpr char kSocket[] = "/dev/log";
constexpr int kUserFacility = 1 << 3;
// A log that does not take the entry within this is given up.
constexpr long kSendMicroseconds = 500000;

int Severity(EventKind kind) {
  switch (kind) {
    case EventKind::kError: return 3;
    case EventKind::kWarning: return 4;
    case EventKind::kInformation: break;
  }
  return 6;
}

// "<pri>Mmm dd hh:mm:ss kavelin[pid]: ", the month in English whatever the
// locale, as the daemons parse it.
std::string Header(EventKind kind) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char header[64];
  std::snprintf(header, sizeof header, "<%d>%s %2d %02d:%02d:%02d kavelin[%ld]: ", kUserFacility + Severity(kind),
                kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long>(getpid()));
  return header;
}

bool Send(int type, const std::string& message) {
  const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const timeval patience{0, kSendMicroseconds};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, kSocket, sizeof kSocket);
  bool sent = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // A stream takes the entry with its end; a datagram is its own end.
  const std::string bytes = type == SOCK_STREAM ? message + '\0' : message;
  for (std::size_t done = 0; sent && done < bytes.size();) {
    const ssize_t put = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (put <= 0) sent = false;
    done += put > 0 ? static_cast<std::size_t>(put) : 0;
  }
  close(fd);
  return sent;
}

}  // namespace

const char kEventLogName[] = "Systemprotokoll";

bool WriteEvent(EventKind kind, const std::string& text) {
  const std::string message = Header(kind) + CutForEvent(text);
  // Older daemons listen on a stream.
  return Send(SOCK_DGRAM, message) || Send(SOCK_STREAM, message);
}

}  // namespace kavelin
