/*
 * Reads links that come back to the app after sign-in, sign-up, recovery or Google flows. A link
 * counts only when its scheme, host and path equal those of the callback address given to the
 * parser. Its query and fragment parameters are then merged and turned into one of three callback
 * forms, or into an error code. AuthCallbackSource sits in front of this. It drops reminder and
 * consent links, lets each distinct link through once by its SHA-256 digest, and queues links
 * until the first listener arrives.
 */
#include "velmo/auth/auth_callback.h"

#include <cctype>
#include <map>
#include <openssl/sha.h>

namespace velmo {
namespace {

// The pieces of a link as splitUri cuts them. fragment is optional, so a link ending in a bare "#"
// differs from one with no fragment.
struct UriParts {
  std::string scheme;
  std::string host;
  std::string path;
  std::string query;
  std::optional<std::string> fragment;
};

std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A scheme must start with a letter and continue with letters, digits, "+", "-" or ".", as in RFC
// 3986.
bool validScheme(const std::string& scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::optional<UriParts> splitUri(const std::string& link) {
  const auto colon = link.find(':');
  if (colon == std::string::npos) return std::nullopt;
  UriParts parts;
  parts.scheme = lowered(link.substr(0, colon));
  if (!validScheme(parts.scheme)) return std::nullopt;
  std::string rest = link.substr(colon + 1);
  if (const auto hash = rest.find('#'); hash != std::string::npos) {
    parts.fragment = rest.substr(hash + 1);
    rest.resize(hash);
  }
  if (const auto question = rest.find('?'); question != std::string::npos) {
    parts.query = rest.substr(question + 1);
    rest.resize(question);
  }
  if (rest.starts_with("//")) {
    const auto slash = rest.find('/', 2);
    parts.host = lowered(rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2));
    parts.path = slash == std::string::npos ? "" : rest.substr(slash);
  } else {
    parts.path = rest;
  }
  return parts;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding with "+" as a space; a broken escape fails.
std::optional<std::string> decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      // An escape needs two more characters, so "%4" at the end of the text fails.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // Example: "%2F" gives 2 * 16 + 15 = 47, which is "/".
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits on "&" and skips empty pairs. A name without "=" gets an empty value, and a later
// duplicate overwrites an earlier one. A single bad escape fails the whole read, leaving into
// partly filled.
bool readQuery(const std::string& query, std::map<std::string, std::string>& into) {
  std::size_t from = 0;
  // Runs once past the last "&" so the final pair is read. An empty query reads one empty pair and
  // adds nothing.
  while (from <= query.size()) {
    const auto end = std::min(query.find('&', from), query.size());
    const std::string pair = query.substr(from, end - from);
    if (!pair.empty()) {
      const auto equals = pair.find('=');
      const auto name = decoded(pair.substr(0, equals));
      const auto value = decoded(equals == std::string::npos ? "" : pair.substr(equals + 1));
      if (!name || !value) return false;
      into[*name] = *value;
    }
    from = end + 1;
  }
  return true;
}

// An empty value counts as missing.
std::optional<std::string> nonEmpty(const std::map<std::string, std::string>& parameters, const char* name) {
  const auto found = parameters.find(name);
  if (found == parameters.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

// The raw 32-byte digest as a binary string, not hex. It is used only as a set key.
std::string digestOf(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace

// Throws std::invalid_argument when the address has no colon or a bad scheme. Scheme and host are
// stored lowered, matching what splitUri gives for incoming links.
AuthCallbackParser::AuthCallbackParser(std::string callbackAddress) {
  const auto parts = splitUri(callbackAddress);
  if (!parts) throw std::invalid_argument("The callback address is not a link.");
  scheme_ = parts->scheme;
  host_ = parts->host;
  path_ = parts->path;
}

namespace {

// The parameters of a link to the callback address; none when it is another
// link or its parameters cannot be read.
std::optional<std::map<std::string, std::string>> callbackParameters(const std::string& link, const std::string& scheme,
                                                                     const std::string& host,
                                                                     const std::string& path) {
  const auto parts = splitUri(link);
  if (!parts || parts->scheme != scheme || parts->host != host || parts->path != path) return std::nullopt;
  std::map<std::string, std::string> parameters;
  if (!readQuery(parts->query, parameters)) return std::nullopt;
  // The fragment is read after the query, so for a name found in both, the fragment's value wins.
  if (parts->fragment && !readQuery(*parts->fragment, parameters)) return std::nullopt;
  return parameters;
}

}  // namespace

// The type is checked first, so an unknown type fails the link even when it carries a code. After
// that, a code wins, then a pair of access and refresh tokens, and last a token hash, which also
// needs a type. Example: "?token_hash=h&type=recovery" gives a token-hash callback, while
// "?token_hash=h" alone throws.
AuthCallback AuthCallbackParser::parse(const std::string& link) const {
  const auto parameters = callbackParameters(link, scheme_, host_, path_);
  if (!parameters) throw AuthCallbackParseException();
  std::optional<BackendAuthCallbackType> type;
  if (const auto found = parameters->find("type"); found != parameters->end()) {
    if (found->second == "signup") {
      type = BackendAuthCallbackType::signup;
    } else if (found->second == "recovery") {
      type = BackendAuthCallbackType::recovery;
    } else {
      throw AuthCallbackParseException();
    }
  }
  const auto email = nonEmpty(*parameters, "email");
  if (const auto code = nonEmpty(*parameters, "code")) return BackendAuthorizationCodeCallback{*code, type, email};
  const auto access = nonEmpty(*parameters, "access_token");
  const auto refresh = nonEmpty(*parameters, "refresh_token");
  if (access && refresh) return BackendSessionTokensCallback{*access, *refresh, type, email};
  if (const auto hash = nonEmpty(*parameters, "token_hash"); hash && type) {
    return BackendTokenHashCallback{*hash, *type, email};
  }
  throw AuthCallbackParseException();
}

// Gives an error only for a link to the callback address. error_code wins over error, and a link
// with neither gives nullopt.
std::optional<AuthCallbackError> AuthCallbackParser::errorOf(const std::string& link) const {
  const auto parameters = callbackParameters(link, scheme_, host_, path_);
  if (!parameters) return std::nullopt;
  if (auto code = nonEmpty(*parameters, "error_code")) return AuthCallbackError{*code};
  if (auto code = nonEmpty(*parameters, "error")) return AuthCallbackError{*code};
  return std::nullopt;
}

// Such a return is an authorization-code callback without a type.
bool isGoogleReturn(const AuthCallback& callback) {
  const auto* code = std::get_if<BackendAuthorizationCodeCallback>(&callback);
  return code && !code->type;
}

// Only the scheme is checked; host and path do not matter.
bool isReminderLink(const std::string& link) {
  const auto parts = splitUri(link);
  return parts && parts->scheme == "velmo-reminder";
}

bool isConsentLink(const std::string& link) {
  const auto parts = splitUri(link);
  return parts && parts->scheme == "velmo" && parts->host == "oauth" && parts->path == "/consent";
}

// A disposed source drops everything. The digest set only grows, so a link published twice reaches
// listeners once, even when the first copy was only queued. A link dropped while disposed leaves
// no digest.
void AuthCallbackSource::publish(const std::string& link) {
  if (disposed_ || isReminderLink(link) || isConsentLink(link)) return;
  if (!taken_.insert(digestOf(link)).second) return;
  if (listenerReady_) {
    links_.emit(link);
  } else {
    queue_.push_back(link);
  }
}

// The first listener sets listenerReady_ and receives the queued links in arrival order; exchange
// empties the queue before they are emitted. Listeners added later get only new links.
Subscription AuthCallbackSource::listen(std::function<void(const std::string&)> onLink) {
  auto subscription = links_.observable().subscribe(std::move(onLink));
  if (!listenerReady_) {
    listenerReady_ = true;
    for (const auto& link : std::exchange(queue_, {})) links_.emit(link);
  }
  return subscription;
}

// Clears the queue but keeps the digests, so links already seen stay refused.
void AuthCallbackSource::dispose() {
  disposed_ = true;
  queue_.clear();
}

}  // namespace velmo
