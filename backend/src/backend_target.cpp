/*
 * Splits absolute URLs into their scheme, host and port, and uses those parts to derive a key for
 * each backend host and to decide which backends may be contacted. Only https is allowed, or plain
 * http to a loopback host when the caller permits it. Loopback is decided by parsing the host as
 * an IPv4 or IPv6 address, or by the name "localhost".
 */
#include "velmo/backend/backend_target.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "text_helpers.h"
#include "velmo/base/errors.h"

namespace velmo {
namespace {

int defaultPort(std::string_view scheme) {
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  // For any other scheme the port is 0.
  return 0;
}

}  // namespace

UrlParts parseUrlParts(std::string_view url) {
  const auto schemeEnd = url.find("://");
  // A missing scheme, as in "://host", is refused.
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) throw FormatError("Not an absolute URL.");
  UrlParts parts;
  parts.scheme = asciiLowerCase(url.substr(0, schemeEnd));
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // The user info is dropped at the last "@", so "u@x@host" leaves "host".
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) throw FormatError("Not an absolute URL.");
    host = authority.substr(1, close - 1);
    if (authority.size() > close + 1 && authority[close + 1] == ':') port = authority.substr(close + 2);
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) throw FormatError("Not an absolute URL.");
  parts.host = asciiLowerCase(host);
  parts.port = defaultPort(parts.scheme);
  if (!port.empty()) {
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The port must be made only of digits and lie within 1 to 65535; text such as "80a" or "0" is
    // refused.
    if (error != std::errc() || end != port.data() + port.size() || value <= 0 || value > 65535) {
      throw FormatError("Not an absolute URL.");
    }
    parts.port = value;
    parts.explicitPort = true;
  }
  return parts;
}

std::string backendHostKey(std::string_view url) {
  const UrlParts parts = parseUrlParts(url);
  std::string key = parts.host;
  if (parts.explicitPort && parts.port != defaultPort(parts.scheme)) key += "-" + std::to_string(parts.port);
  for (char& c : key) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
  }
  return key;
}

bool isAllowedRemoteUrl(std::string_view url, bool allowLoopbackHttp) {
  try {
    const UrlParts parts = parseUrlParts(url);
    return parts.scheme == "https" || (allowLoopbackHttp && parts.scheme == "http" && isLoopbackHost(parts.host));
  } catch (const FormatError&) {
    return false;
  }
}

bool isLocalHttpBackend(const BackendTarget& target) {
  // Unlike the remote check above, this throws FormatError for a URL that cannot be parsed.
  const UrlParts parts = parseUrlParts(target.backendUrl);
  return parts.scheme == "http" && isLoopbackHost(parts.host);
}

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  // Read as an address, not as text: "127.0.0.1.1" or "127.999.999.999" is a
  // name the resolver would be asked about, and could lead anywhere.
  const std::string text(host);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace velmo
