// The host's placement in reading direction, and the calendar's month grid.

#include <gtest/gtest.h>

#include "velmo/pickers_quick/picker_rules_singleton.h"

namespace velmo {
namespace {

TEST(PickerRules, ReadingDirectionDecidesWhichAnchorEdgeThePickerLinesUpWith) {
  const PickerRules rules;
  const QRectF anchor(300, 100, 200, 30);
  const QSizeF picker(100, 50);
  const QSizeF overlay(1200, 800);
  struct Case {
    bool endAligned;
    bool rightToLeft;
    qreal x;
  };
  for (const Case& c : {Case{true, false, 400}, Case{false, false, 300}, Case{false, true, 400}, Case{true, true, 300}}) {
    EXPECT_EQ(rules.place(anchor, true, {}, false, picker, overlay, c.endAligned, c.rightToLeft), QPointF(c.x, 140))
        << c.endAligned << c.rightToLeft;
  }
  // An anchor not laid out yet: the top-left corner, 10 below the origin.
  EXPECT_EQ(rules.place(QRectF(300, 100, 0, 0), true, {}, false, picker, overlay, true, false), QPointF(0, 10));
}

TEST(PickerRules, TheMonthGridStartsOnTheFirstWeekdayAndRefusesDaysOutsideTheRange) {
  const PickerRules rules;
  // March 2026 starts on a Sunday.
  const QVariantList mondayFirst = rules.monthDays(2026, 3, 1, "2026-03-09", "", "2026-03-09", "2026-03-20");
  ASSERT_EQ(mondayFirst.size(), 42);
  EXPECT_EQ(mondayFirst.front().toMap().value("date").toString(), "2026-02-23");
  const QVariantList sundayFirst = rules.monthDays(2026, 3, 7, "", "", "", "");
  EXPECT_EQ(sundayFirst.front().toMap().value("date").toString(), "2026-03-01");
  const auto day = [&](int index) { return mondayFirst.at(index).toMap(); };  // March d is at 5 + d
  EXPECT_FALSE(day(5 + 8).value("selectable").toBool()) << "8 March is before the first day";
  EXPECT_TRUE(day(5 + 9).value("isToday").toBool());
  EXPECT_TRUE(day(5 + 20).value("selected").toBool());
  EXPECT_FALSE(day(0).value("inMonth").toBool());
}

}  // namespace
}  // namespace velmo
