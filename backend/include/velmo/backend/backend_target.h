#pragma once

#include <string>
#include <string_view>

namespace velmo {

// The hosted backend this build talks to, fixed at build time.
struct BackendTarget {
  std::string backendUrl;      // https address of the hosted backend
  std::string publishableKey;  // the backend's public API key
  std::string syncServiceUrl;

  bool operator==(const BackendTarget&) const = default;
};

// The address's host name, followed by "-" and the port when it names one
// other than its scheme's default, with every character other than an ASCII
// letter, digit or "-" replaced by "-": "http://127.0.0.1:54321" gives
// "127-0-0-1-54321". Secrets of different backends never share a key.
std::string backendHostKey(std::string_view url);

// The parts of an absolute URL that the adapters check.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, without IPv6 brackets
  int port = 0;        // the scheme's default when the URL names none; 0 if unknown
  bool explicitPort = false;
};

// Reads scheme, host and port; throws FormatError for a text that is not an
// absolute http(s)-style URL with a host.
UrlParts parseUrlParts(std::string_view url);

bool isLoopbackHost(std::string_view host);

// True for an https address, or, with `allowLoopbackHttp`, an http address of
// this machine. Addresses that come from the server are opened or fetched
// only then; any other scheme (file:, a desktop handler's) never.
bool isAllowedRemoteUrl(std::string_view url, bool allowLoopbackHttp);

// True for a backend on this machine over plain http (local development and
// tests): only its addresses may be loopback http.
bool isLocalHttpBackend(const BackendTarget& target);

}  // namespace velmo
