#pragma once

#include <string>
#include <vector>

namespace velmo {

// The English words of repeat labels. Numbers outside their range (a weekday
// of 9 from a row nobody checked) give "Weekday 9" or "Month 13" rather than
// failing a label.

// 1 = "Monday" ... 7 = "Sunday".
std::string taskWeekdayName(int weekday);
// 1 = "January" ... 12 = "December".
std::string taskMonthName(int month);
// 1 = "Jan" ... 12 = "Dec".
std::string taskShortMonthName(int month);
// "last" for -1, else the ordinal: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 111th.
std::string taskMonthlyOrdinalLabel(int ordinal);
// "Monday", "Monday and Thursday", "Monday, Wednesday, and Friday"; "" for none.
std::string joinTaskWeekdayNames(const std::vector<int>& weekdays);
// The same joining for any words.
std::string joinTaskWords(const std::vector<std::string>& words);

}  // namespace velmo
