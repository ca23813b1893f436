#include "velmo/backend/error_reporter.h"

#include <cctype>
#include <iostream>

#include "text_helpers.h"
#include "velmo/base/path_safety.h"

namespace velmo {
namespace {

// Bytes of UTF-8 beyond ASCII count as letters: addresses may hold any
// script in their local part and (internationalised) domain.
bool isNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool isEmailLocalChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || isNonAscii(c) || c == '.' || c == '_' || c == '%' ||
         c == '+' || c == '-';
}
bool isDomainChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || isNonAscii(c) || c == '.' || c == '-';
}
bool isTokenChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// The length of the at sign written at `at`: "@", its percent-encoded form
// "%40" (as in a logged URL) or the full-width "＠"; 0 for anything else.
std::size_t atSignLength(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  if (rest.starts_with('@')) return 1;
  if (rest.starts_with("%40")) return 3;
  if (rest.starts_with("\xEF\xBC\xA0")) return 3;  // U+FF20
  return 0;
}

// A run of token characters and dots: a JSON web token (three dotted parts) or
// one long opaque word.
bool looksLikeToken(std::string_view word) {
  std::size_t dots = 0;
  std::size_t longestPart = 0;
  std::size_t part = 0;
  for (char c : word) {
    if (c == '.') {
      ++dots;
      part = 0;
    } else {
      longestPart = std::max(longestPart, ++part);
    }
  }
  if (dots == 2 && word.size() >= 24 && word.front() != '.' && word.back() != '.' && !word.contains("..")) return true;
  // UUIDs are ids, not secrets, and stay readable.
  return dots == 0 && word.size() >= 32 && !isUuidText(word);
}

std::string scrubEmails(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::size_t sign = atSignLength(text, at);
    if (sign == 0) continue;
    std::size_t begin = at;
    while (begin > copied && isEmailLocalChar(text[begin - 1])) --begin;
    std::size_t end = at + sign;
    while (end < text.size() && isDomainChar(text[end])) ++end;
    while (end > at + sign && text[end - 1] == '.') --end;  // a sentence's full stop
    const std::string_view domain = text.substr(at + sign, end - at - sign);
    if (begin == at || !domain.contains('.')) continue;
    out.append(text.substr(copied, begin - copied)).append("[email]");
    copied = end;
    at = end - 1;
  }
  out.append(text.substr(copied));
  return out;
}

std::string scrubTokens(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!isTokenChar(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (isTokenChar(text[end]) || text[end] == '.')) ++end;
    std::string_view word = text.substr(i, end - i);
    while (word.ends_with('.')) word.remove_suffix(1);  // a sentence's full stop
    out.append(looksLikeToken(word) ? std::string_view("[token]") : word);
    i += word.size();
  }
  return out;
}

// "Bearer <credential>" in any letter case, as headers may be written.
std::string scrubBearer(std::string_view text) {
  constexpr std::string_view bearer = "bearer ";
  const std::string lower = asciiLowerCase(text);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = lower.find(bearer); at != std::string::npos; at = lower.find(bearer, copied)) {
    std::size_t begin = at + bearer.size();
    while (begin < text.size() && text[begin] == ' ') ++begin;
    std::size_t end = begin;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '"') ++end;
    out.append(text.substr(copied, begin - copied)).append("[token]");
    copied = end;
  }
  out.append(text.substr(copied));
  return out;
}

// The length of a home-folder prefix starting at `at` ("/home/", "/Users/",
// or a drive letter, a colon and "Users" between slashes or backslashes); 0
// when none starts there.
std::size_t homePrefixAt(std::string_view text, std::size_t at) {
  for (const std::string_view prefix : {std::string_view("/home/"), std::string_view("/Users/")}) {
    if (text.substr(at).starts_with(prefix)) return prefix.size();
  }
  if (at + 3 > text.size() || !std::isalpha(static_cast<unsigned char>(text[at])) || text[at + 1] != ':') return 0;
  const auto isSlash = [](char c) { return c == '/' || c == '\\'; };
  std::size_t i = at + 2;
  if (!isSlash(text[i])) return 0;
  while (i < text.size() && isSlash(text[i])) ++i;
  if (!text.substr(i).starts_with("Users")) return 0;
  i += 5;
  if (i >= text.size() || !isSlash(text[i])) return 0;
  while (i < text.size() && isSlash(text[i])) ++i;
  return i - at;
}

std::string scrubHomeDirectories(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t prefix = homePrefixAt(text, i);
    if (prefix == 0) {
      out.push_back(text[i++]);
      continue;
    }
    out.append(text.substr(i, prefix));
    std::size_t end = i + prefix;
    while (end < text.size() && text[end] != '/' && text[end] != '\\' &&
           !std::isspace(static_cast<unsigned char>(text[end])))
      ++end;
    if (end > i + prefix) out.append("[user]");
    i = end;
  }
  return out;
}

}  // namespace

std::string scrubSensitiveText(std::string_view text) {
  return scrubHomeDirectories(scrubTokens(scrubBearer(scrubEmails(text))));
}

void RecordingErrorReporter::report(ErrorReport report) {
  report.message = scrubSensitiveText(report.message);
  report.reason = scrubSensitiveText(report.reason);
  for (auto& [key, value] : report.tags) value = scrubSensitiveText(value);
  std::lock_guard lock(mutex_);
  reports_.push_back(std::move(report));
}

std::vector<ErrorReport> RecordingErrorReporter::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

void LogErrorReporter::report(ErrorReport report) {
  std::string line = "velmo.error: " + scrubSensitiveText(report.reason);
  for (const auto& [key, value] : report.tags) line += " " + key + "=" + scrubSensitiveText(value);
  if (!report.message.empty()) line += " (" + scrubSensitiveText(report.message) + ")";
  std::cerr << line << '\n';
}

BackendLog standardErrorLog() {
  return [](std::string_view line) { std::cerr << scrubSensitiveText(line) << '\n'; };
}

}  // namespace velmo
