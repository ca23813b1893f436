/*
 * Tests which web addresses the backend may open. isAllowedRemoteUrl accepts https for both kinds
 * of backend and plain http only to loopback hosts of a local backend, and desktopUrlOpener
 * refuses anything else before starting a handler.
 */
#include <gtest/gtest.h>

#include "velmo/backend/backend_auth.h"
#include "velmo/backend/backend_target.h"

namespace velmo {
namespace {

// The second argument of isAllowedRemoteUrl is true for a local backend. Loopback means a full
// four-part 127 address, localhost or [::1], and the scheme is matched without regard to case.
TEST(RemoteUrlTest, OnlyHttpsOrLoopbackHttpOfALocalBackendIsAllowed) {
  struct Case {
    const char* url;
    bool allowedForLocalBackend;
    bool allowedForHostedBackend;
  };
  // When the address has text before an @, the host is what follows it, so the check accepts or
  // refuses by the part after the @.
  const Case cases[] = {
      {"https://accounts.example/o?x=1", true, true},
      {"HTTPS://accounts.example", true, true},
      {"http://127.0.0.1:54321/auth", true, false},
      {"http://127.8.9.10/", true, false},
      {"http://localhost:3000/", true, false},
      {"http://[::1]:8080/", true, false},
      {"http://accounts.example/o", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"velmo://auth/callback", false, false},
      {"ftp://127.0.0.1/x", false, false},
      {"", false, false},
      // Names that look like loopback addresses but go to the resolver.
      {"http://127.0.0.1.1/", false, false},
      {"http://127.0.0.1./", false, false},
      {"http://127.999.999.999/", false, false},
      {"http://127.1/", false, false},
      {"http://127.0.0.1.example.com/", false, false},
      {"http://localhost.example.com/", false, false},
      {"http://[::ffff:10.0.0.1]/", false, false},
      {"http://attacker.example@127.0.0.1/", true, false},
      {"http://127.0.0.1@attacker.example/", false, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(isAllowedRemoteUrl(test.url, true), test.allowedForLocalBackend) << test.url;
    EXPECT_EQ(isAllowedRemoteUrl(test.url, false), test.allowedForHostedBackend) << test.url;
  }
}

// Refused before anything is started: no desktop handler sees these.
TEST(RemoteUrlTest, TheDesktopOpenerRefusesAnythingButAWebAddress) {
  const UrlOpener open = desktopUrlOpener();
  // Plain http to a named host is refused here too, and so is text starting with dashes that a
  // handler could read as an option.
  for (const char* url : {"file:///etc/passwd", "smb://share.example/x", "http://accounts.example/o", "--help"}) {
    EXPECT_FALSE(open(url)) << url;
  }
}

}  // namespace
}  // namespace velmo
