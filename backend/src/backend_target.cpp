#include "velmo/backend/backend_target.h"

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
  return 0;
}

}  // namespace

UrlParts parseUrlParts(std::string_view url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0) throw FormatError("Not an absolute URL.");
  UrlParts parts;
  parts.scheme = asciiLowerCase(url.substr(0, schemeEnd));
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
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

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8, written as an IPv4 literal (not a name such as 127.example.com).
  return host.starts_with("127.") &&
         std::ranges::all_of(host, [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace velmo
