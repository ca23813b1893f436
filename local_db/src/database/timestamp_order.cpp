/*
 * Orders storage timestamps by time and offers that order to SQLite as a collation. Each compared
 * text becomes an OrderKey: for a UTC text with seconds and an optional fraction of one to nine
 * digits, the fraction is padded to nine so that byte order matches time order. Any other text is
 * compared as it stands. compareCollated adapts this to SQLite's callback,
 * registerTimestampCollation installs it under kTimestampCollation, and inTimeOrder appends that
 * collation to an SQL expression.
 */
#include "velmo/local_db/timestamp_order.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>

#include "database/timestamp_collation.h"

namespace velmo {
namespace {

constexpr std::size_t kSecondsLength = 19;  // "2026-01-05T10:00:30"
constexpr std::size_t kFractionDigits = 9;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSecondsPrefix(std::string_view text) {
  constexpr std::string_view pattern = "dddd-dd-ddTdd:dd:dd";
  if (text.size() < kSecondsLength) return false;
  for (std::size_t i = 0; i < kSecondsLength; ++i) {
    if (pattern[i] == 'd' ? !isDigit(text[i]) : text[i] != pattern[i]) return false;
  }
  return true;
}

// A storage timestamp with its fraction written out to nine digits, so that
// plain text order is time order; any other text as it is.
class OrderKey {
 public:
  explicit OrderKey(std::string_view text) : view_(text) {
    // A text ending ":30.5Z" becomes ":30.500000000Z" and one ending ":30Z" becomes
    // ":30.000000000Z", so the two sort as 30.0 before 30.5.
    if (!isSecondsPrefix(text) || text.back() != 'Z') return;
    std::string_view fraction = text.substr(kSecondsLength, text.size() - kSecondsLength - 1);
    if (!fraction.empty()) {
      // A dot with no digits, more than nine digits, or no dot at all leaves the text unchanged.
      if (fraction.front() != '.' || fraction.size() == 1 || fraction.size() > kFractionDigits + 1) return;
      fraction.remove_prefix(1);
      if (!std::ranges::all_of(fraction, isDigit)) return;
    }
    auto out = std::copy_n(text.begin(), kSecondsLength, key_.begin());
    *out++ = '.';
    out = std::ranges::copy(fraction, out).out;
    out = std::fill_n(out, kFractionDigits - fraction.size(), '0');
    *out++ = 'Z';
    view_ = std::string_view(key_.data(), static_cast<std::size_t>(out - key_.begin()));
  }
  // Not copyable, because view_ may point into this object's own key_.
  OrderKey(const OrderKey&) = delete;
  OrderKey& operator=(const OrderKey&) = delete;

  std::string_view view() const { return view_; }

 private:
  // 19 characters of seconds, a dot, nine digits and 'Z' need 30 bytes; the last byte stays
  // unused.
  std::array<char, kSecondsLength + kFractionDigits + 2> key_{};
  std::string_view view_;
};

int compareCollated(void*, int lengthA, const void* a, int lengthB, const void* b) {
  return compareStorageTimestamps(
      std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

}  // namespace

int compareStorageTimestamps(std::string_view a, std::string_view b) {
  const OrderKey keyA(a);
  const OrderKey keyB(b);
  const int order = keyA.view().compare(keyB.view());
  // Clamps compare's result to -1, 0 or 1.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string inTimeOrder(std::string_view sql) {
  return std::string(sql) + " COLLATE " + std::string(kTimestampCollation);
}

int registerTimestampCollation(sqlite3* db) {
  return sqlite3_create_collation_v2(db, std::string(kTimestampCollation).c_str(), SQLITE_UTF8, nullptr,
                                     compareCollated, nullptr);
}

}  // namespace velmo
