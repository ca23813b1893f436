#include "velmo/tasks/domain/order_keys.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <numeric>

namespace velmo {

namespace {

constexpr std::size_t kMaxKeyLength = 40;
constexpr std::size_t kMinRenumberWidth = 6;

bool isDigitsOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digit at a position, or -1 past the end.
int digitAt(std::string_view key, std::size_t position) {
  return position < key.size() ? key[position] - '0' : -1;
}

// Appends the keys in descending order; false when some key cannot be made.
bool appendKeysBetween(std::string_view low, std::optional<std::string_view> high, std::size_t count,
                       std::vector<std::string>& out) {
  if (count == 0) return true;
  const std::string openBound = high ? std::string() : std::string(low) + "9";
  const auto mid = taskOrderKeyBetween(low, high ? *high : std::string_view(openBound));
  if (!mid) return false;
  const std::size_t upperCount = count / 2;
  if (!appendKeysBetween(*mid, high, upperCount, out)) return false;
  out.push_back(*mid);
  return appendKeysBetween(low, *mid, count - upperCount - 1, out);
}

// A row without a key sorts first; equal keys fall back to the tie-breakers,
// compared over the length of the shorter list.
std::strong_ordering compareOrder(const TaskOrderRow& a, const TaskOrderRow& b) {
  if (a.key.has_value() != b.key.has_value()) {
    return a.key.has_value() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (a.key && *a.key != *b.key) return *a.key <=> *b.key;
  const std::size_t shared = std::min(a.tieBreakers.size(), b.tieBreakers.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (auto order = a.tieBreakers[i] <=> b.tieBreakers[i]; order != 0) return order;
  }
  return std::strong_ordering::equal;
}

// Dense ranks in row order: equal rows share a rank.
std::vector<std::size_t> denseRanks(const std::vector<TaskOrderRow>& rows) {
  std::vector<std::size_t> byOrder(rows.size());
  std::iota(byOrder.begin(), byOrder.end(), 0);
  std::sort(byOrder.begin(), byOrder.end(),
            [&](std::size_t a, std::size_t b) { return compareOrder(rows[a], rows[b]) < 0; });
  std::vector<std::size_t> ranks(rows.size());
  std::size_t rank = 0;
  for (std::size_t i = 0; i < byOrder.size(); ++i) {
    if (i > 0 && compareOrder(rows[byOrder[i - 1]], rows[byOrder[i]]) < 0) ++rank;
    ranks[byOrder[i]] = rank;
  }
  return ranks;
}

// The rows that keep their keys: the heaviest subsequence, in list order, whose
// rows strictly descend. An unmoved row outweighs all moved rows together, so
// unmoved rows are kept first. A binary indexed tree of prefix maxima makes it
// O(n log n); its tie-breaks are part of the format of the plan.
std::vector<bool> keptIndexes(const std::vector<TaskOrderRow>& rows, const std::unordered_set<std::string>& movedIds) {
  const std::size_t n = rows.size();
  std::vector<bool> kept(n, false);
  if (n == 0) return kept;

  const std::vector<std::size_t> ranks = denseRanks(rows);
  const std::int64_t greatestRank = static_cast<std::int64_t>(*std::max_element(ranks.begin(), ranks.end()));
  const std::int64_t unmovedWeight = static_cast<std::int64_t>(n) + 1;

  // Positions are signed here (-1 means none); vectors take them as indexes.
  const auto at = [](std::int64_t position) { return static_cast<std::size_t>(position); };
  std::vector<std::int64_t> best(at(greatestRank + 2), 0);
  std::vector<std::int64_t> bestAt(at(greatestRank + 2), -1);
  std::vector<std::int64_t> score(n);
  std::vector<std::int64_t> previous(n);
  std::int64_t end = -1;

  for (std::size_t k = 0; k < n; ++k) {
    const auto rank = static_cast<std::int64_t>(ranks[k]);
    // Best chain ending in a row of greater rank, that is one above this row.
    std::int64_t found = 0;
    std::int64_t foundAt = -1;
    for (std::int64_t q = greatestRank - rank; q > 0; q -= q & -q) {
      if (best[at(q)] > found) {
        found = best[at(q)];
        foundAt = bestAt[at(q)];
      }
    }
    score[k] = found + (movedIds.contains(rows[k].id) ? 1 : unmovedWeight);
    previous[k] = foundAt;
    for (std::int64_t p = greatestRank + 1 - rank; p <= greatestRank + 1; p += p & -p) {
      if (best[at(p)] < score[k]) {
        best[at(p)] = score[k];
        bestAt[at(p)] = static_cast<std::int64_t>(k);
      }
    }
    if (end < 0 || score[at(end)] < score[k]) end = static_cast<std::int64_t>(k);
  }

  for (std::int64_t i = end; i >= 0; i = previous[at(i)]) kept[at(i)] = true;
  return kept;
}

// The last resort: every row numbered from n at the top down to 1, at least
// six digits wide.
std::vector<TaskOrderKeyChange> renumber(const std::vector<TaskOrderRow>& rows) {
  const std::size_t n = rows.size();
  const std::size_t width = std::max(kMinRenumberWidth, std::to_string(n).size());
  std::vector<TaskOrderKeyChange> changes;
  for (std::size_t i = 0; i < n; ++i) {
    std::string key = std::to_string(n - i);
    key.insert(0, width - key.size(), '0');
    if (rows[i].key != key) changes.push_back({rows[i].id, std::move(key)});
  }
  return changes;
}

}  // namespace

std::string toString(const TaskOrderRow& row) {
  std::string text = "TaskOrderRow(" + row.id + ", " + (row.key ? *row.key : "no key");
  for (const auto& tieBreaker : row.tieBreakers) text += ", " + tieBreaker;
  return text + ")";
}

std::string toString(const TaskOrderKeyChange& change) { return change.id + " -> " + change.key; }

std::ostream& operator<<(std::ostream& out, const TaskOrderKeyChange& change) { return out << toString(change); }

std::optional<std::string> taskOrderKeyBetween(std::string_view low, std::string_view high) {
  if (!(low < high) || !isDigitsOnly(low) || !isDigitsOnly(high)) return std::nullopt;
  std::string key;
  // Once a digit falls below high's, the key is already below high and later
  // positions may use any digit.
  bool boundedAbove = true;
  for (std::size_t position = 0; key.size() < kMaxKeyLength; ++position) {
    const int c = digitAt(low, position);
    const int d = boundedAbove ? digitAt(high, position) : 10;
    if (c == d) {
      if (c < 0) return std::nullopt;
      key += static_cast<char>('0' + c);
      continue;
    }
    // Never 0, so that a later key always fits below this one.
    const int middle = std::max((c + d) / 2, 1);
    if (c < middle && middle < d) return key + static_cast<char>('0' + middle);
    const int digit = std::max(c, 0);
    key += static_cast<char>('0' + digit);
    if (digit < d) boundedAbove = false;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> taskOrderKeysBetween(std::string_view low,
                                                             std::optional<std::string_view> high,
                                                             std::size_t count) {
  std::vector<std::string> keys;
  keys.reserve(count);
  if (!appendKeysBetween(low, high, count, keys)) return std::nullopt;
  return keys;
}

std::vector<TaskOrderKeyChange> planTaskOrderKeys(const std::vector<TaskOrderRow>& rows,
                                                  const std::unordered_set<std::string>& movedIds) {
  const std::size_t n = rows.size();
  std::vector<bool> kept = keptIndexes(rows, movedIds);
  const auto lastNotKept = std::find(kept.rbegin(), kept.rend(), false);
  if (lastNotKept == kept.rend()) return {};
  const std::size_t last = static_cast<std::size_t>(kept.rend() - lastNotKept) - 1;

  // A row without a key cannot bound the keys made above it.
  for (std::size_t i = 0; i < last; ++i) {
    if (!rows[i].key) kept[i] = false;
  }
  if (std::find(kept.begin(), kept.end(), true) == kept.end()) return renumber(rows);

  std::vector<TaskOrderKeyChange> changes;
  for (std::size_t i = 0; i < n;) {
    if (kept[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && !kept[j]) ++j;
    // Row i - 1 is kept and above the last re-keyed row, so it has a key.
    const std::optional<std::string_view> upper =
        i == 0 ? std::nullopt : std::optional<std::string_view>(*rows[i - 1].key);
    const std::string_view lower = j < n && rows[j].key ? std::string_view(*rows[j].key) : std::string_view();
    const auto keys = taskOrderKeysBetween(lower, upper, j - i);
    if (!keys) return renumber(rows);
    for (std::size_t k = 0; k < keys->size(); ++k) changes.push_back({rows[i + k].id, (*keys)[k]});
    i = j;
  }
  return changes;
}

}  // namespace velmo
