/*
 * Turns numbers into English words for recurrence labels and presets: weekday and month names from
 * 1-based tables, ordinals with English suffixes, and lists joined with "and". Numbers outside a
 * table's range produce a generic word followed by the number instead of failing.
 */
#include "velmo/tasks/domain/task_recurrence_words.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace velmo {
namespace {

template <std::size_t N>
std::string nameOf(const std::array<std::string_view, N>& names, int number, std::string_view fallback) {
  // A number outside the table, e.g. weekday 9, gives "Weekday 9".
  if (number < 1 || number > static_cast<int>(N)) return std::string(fallback) + " " + std::to_string(number);
  // Numbers are 1-based, so Monday is 1 and January is 1.
  return std::string(names[static_cast<std::size_t>(number - 1)]);
}

constexpr std::array<std::string_view, 7> kWeekdayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                        "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kMonthNames{"January", "February", "March",     "April",
                                                       "May",     "June",     "July",      "August",
                                                       "September", "October", "November", "December"};
constexpr std::array<std::string_view, 12> kShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string_view ordinalSuffix(int number) {
  // 11, 12 and 13 (and 111, 112, ...) take "th"; otherwise the last digit decides: 22 gives "nd"
  // and 101 gives "st"; abs keeps negative numbers in range.
  const int lastTwo = std::abs(number % 100);
  if (lastTwo >= 11 && lastTwo <= 13) return "th";
  switch (lastTwo % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace

std::string taskWeekdayName(int weekday) { return nameOf(kWeekdayNames, weekday, "Weekday"); }
std::string taskMonthName(int month) { return nameOf(kMonthNames, month, "Month"); }
std::string taskShortMonthName(int month) { return nameOf(kShortMonthNames, month, "Month"); }

std::string taskMonthlyOrdinalLabel(int ordinal) {
  // Only -1 reads as "last"; other negative ordinals get a numeric suffix, e.g. -2 gives "-2nd".
  if (ordinal == -1) return "last";
  return std::to_string(ordinal) + std::string(ordinalSuffix(ordinal));
}

std::string joinTaskWords(const std::vector<std::string>& words) {
  if (words.size() <= 2) {
    // Two words give "A and B"; an empty list gives an empty string.
    return words.empty() ? "" : words.size() == 1 ? words[0] : words[0] + " and " + words[1];
  }
  std::string text;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) text += words[i] + ", ";
  // Three or more words use a serial comma: "A, B, and C".
  return text + "and " + words.back();
}

std::string joinTaskWeekdayNames(const std::vector<int>& weekdays) {
  std::vector<std::string> names;
  // Names keep the given order and are not sorted.
  for (int weekday : weekdays) names.push_back(taskWeekdayName(weekday));
  return joinTaskWords(names);
}

}  // namespace velmo
