/*
 * Provides stateless layout and calendar helpers for pickers. Each helper turns Qt values into
 * calls to the kit's placement and sizing rules or the shared date formatters, then turns the
 * answer back into Qt types. place wraps the Qt geometry as optional kit values before asking for
 * a corner. The label and month helpers parse ISO day strings and format them with pickerLocale().
 * Nothing is kept between calls.
 */
#include "velmo/pickers_quick/picker_rules_singleton.h"

#include <QLocale>

#include "velmo/app_ui/kit/picker_placement.h"
#include "velmo/pickers/picker_date_formats.h"
#include "velmo/pickers/when_menu_entries.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

QPointF PickerRules::place(QRectF anchor, bool hasAnchor, QPointF pointer, bool hasPointer, QSizeF picker,
                           QSizeF overlay, bool endAligned, bool rightToLeft) const {
  std::optional<kit::KitRect> around;
  // The anchor counts only when it has positive width and height; an empty rectangle is passed on
  // as no anchor at all.
  if (hasAnchor && anchor.width() > 0 && anchor.height() > 0) {
    around = kit::KitRect{anchor.x(), anchor.y(), anchor.width(), anchor.height()};
  }
  std::optional<kit::KitPoint> at;
  if (hasPointer) at = kit::KitPoint{pointer.x(), pointer.y()};
  // In right-to-left text the reading edges swap.
  const bool rightEdge = endAligned != rightToLeft;
  const kit::KitPoint corner = kit::placeMetadataPicker(
      around, at, kit::KitSize{picker.width(), picker.height()}, kit::KitSize{overlay.width(), overlay.height()},
      rightEdge ? kit::PickerHorizontalAlignment::end : kit::PickerHorizontalAlignment::start);
  return {corner.x, corner.y};
}

qreal PickerRules::surfaceMinWidth(qreal contentWidth, qreal availableWidth) const {
  return kit::pickerSurfaceWidths(contentWidth, availableWidth).minimum;
}

qreal PickerRules::surfaceMaxWidth(qreal availableWidth) const {
  // Only the maximum is read here, so zero stands in for the content width.
  return kit::pickerSurfaceWidths(0, availableWidth).maximum;
}

qreal PickerRules::surfaceMaxHeight(qreal windowHeight) const { return kit::pickerSurfaceMaxHeight(windowHeight); }

QString PickerRules::whenLabel(const QVariant& when, const QString& today) const {
  const auto day = fromQDate(dayFromIso(today));
  // If the today text does not parse, the label is empty rather than worked out from a made-up
  // day.
  if (!day) return {};
  return toQString(formatTaskWhenLabel(pickerLocale(), *day, whenFromVariant(when)));
}

QString PickerRules::deadlineLabel(const QString& deadline) const {
  const auto day = fromQDate(dayFromIso(deadline));
  // An unreadable or empty deadline shows the plain word instead of a date.
  if (!day) return QStringLiteral("Deadline");
  return toQString(formatShortDate(*day, pickerLocale()));
}

QVariantList PickerRules::monthDays(int year, int month, int firstWeekday, const QString& firstText,
                                    const QString& lastText, const QString& todayText,
                                    const QString& selectedText) const {
  const QDate first = QDate::fromString(firstText, Qt::ISODate);
  const QDate last = QDate::fromString(lastText, Qt::ISODate);
  const QDate today = QDate::fromString(todayText, Qt::ISODate);
  const QDate selected = QDate::fromString(selectedText, Qt::ISODate);
  const QDate start(year, month, 1);
  if (!start.isValid()) return {};
  // Weekdays use Qt's 1 (Monday) to 7 (Sunday); anything outside that range is treated as Monday.
  const int week = firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : 1;
  // This is the count of leading cells taken from the previous month. For a month starting on
  // Wednesday (3) with weeks starting Monday (1): (3 - 1 + 7) % 7 = 2. With weeks starting Sunday
  // (7): (3 - 7 + 7) % 7 = 3.
  const int lead = (start.dayOfWeek() - week + 7) % 7;
  QVariantList days;
  // Forty-two cells make six full weeks, which always covers the largest lead (6) plus the longest
  // month (31).
  for (int index = 0; index < 42; ++index) {
    const QDate date = start.addDays(index - lead);
    // An unparsable bound means there is no limit on that side. Days spilling in from a
    // neighbouring month are never selectable, even inside the bounds.
    const bool selectable =
        (!first.isValid() || date >= first) && (!last.isValid() || date <= last) && date.month() == month;
    days.append(QVariantMap{{QStringLiteral("date"), date.toString(Qt::ISODate)},
                            {QStringLiteral("day"), date.day()},
                            {QStringLiteral("inMonth"), date.month() == month},
                            {QStringLiteral("selectable"), selectable},
                            {QStringLiteral("isToday"), date == today},
                            {QStringLiteral("selected"), date == selected}});
  }
  return days;
}

QString PickerRules::monthTitle(int year, int month) const {
  const auto day = fromQDate(QDate(year, month, 1));
  if (!day) return {};
  return toQString(formatDaySkeleton(*day, "yMMMM", pickerLocale()));
}

QStringList PickerRules::weekdayInitials(int firstWeekday) const {
  static const char* const names[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
  QStringList out;
  const int week = firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : 1;
  // The fixed names are rotated to start at the chosen weekday; for example, 7 gives Su, Mo, Tu
  // and so on.
  for (int index = 0; index < 7; ++index) out.append(QString::fromLatin1(names[(week - 1 + index) % 7]));
  return out;
}

// Qt numbers the days 1 for Monday to 7 for Sunday, the same numbering monthDays and
// weekdayInitials accept.
int PickerRules::firstWeekday() const { return static_cast<int>(QLocale::system().firstDayOfWeek()); }

}  // namespace velmo
