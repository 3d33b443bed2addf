// A share that went away is told in words an administrator can act on, not
// as a system's number.
#include "platform/system_reason.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace kavelin {
namespace {

TEST(SystemReason, TheCommonNetworkFailuresAreToldInWords) {
#ifdef _WIN32
  const int codes[] = {ERROR_BAD_NETPATH,  ERROR_NETNAME_DELETED,     ERROR_UNEXP_NET_ERR,   ERROR_SEM_TIMEOUT,
                       ERROR_REM_NOT_LIST, ERROR_NETWORK_UNREACHABLE, ERROR_HOST_UNREACHABLE};
#else
  const int codes[] = {ENOTCONN, ESTALE,      ETIMEDOUT,  EHOSTDOWN,    EHOSTUNREACH,
                       ENETDOWN, ENETUNREACH, ECONNRESET, ECONNREFUSED, EFBIG};
#endif
  for (const int code : codes) {
    const std::string reason = SystemReason(code);
    EXPECT_EQ(reason.rfind("Systemfehler", 0), std::string::npos) << code << ": " << reason;
  }
}

}  // namespace
}  // namespace kavelin
