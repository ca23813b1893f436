/*
 * Holds the Deadline picker's state for QML: the current deadline, today and the search text, each
 * kept as a QDate or QString and also exposed as ISO text through isoDay and dayFromIso. shown_ is
 * the DeadlineSuggestions the view reads for showsCalendar and its rows, and highlighted_ indexes
 * its suggestions. A single `changed` signal notifies every non-constant property, so any change
 * makes QML re-read all of them.
 */
#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "velmo/pickers_quick/picker_values.h"

#include "velmo/pickers/deadline_suggestions.h"

namespace velmo {

// The Deadline picker's state for its view: the calendar for an empty search,
// else the suggestions for what was typed. A choice leaves through `chosen`
// (a day) or `cleared`.
class DeadlinePickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString deadline READ deadlineText WRITE setDeadlineText NOTIFY changed)
  Q_PROPERTY(QString today READ todayText WRITE setTodayText NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  Q_PROPERTY(bool showsCalendar READ showsCalendar NOTIFY changed)
  Q_PROPERTY(QString calendarDay READ calendarDayText NOTIFY changed)
  Q_PROPERTY(QString calendarFirst READ calendarFirstText CONSTANT)
  Q_PROPERTY(QString calendarLast READ calendarLastText CONSTANT)
  // {label, trailingLabel, date (empty for "Clear Deadline")}
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY changed)

 public:
  explicit DeadlinePickerModel(QObject* parent = nullptr);

  QDate deadline() const { return deadline_; }
  void setDeadline(const QDate& deadline);
  QString deadlineText() const { return isoDay(deadline_); }
  void setDeadlineText(const QString& text) { setDeadline(dayFromIso(text)); }
  QDate today() const { return today_; }
  void setToday(const QDate& today);
  QString todayText() const { return isoDay(today()); }
  void setTodayText(const QString& text) { setToday(dayFromIso(text)); }
  QString query() const { return query_; }
  void setQuery(const QString& query);

  bool showsCalendar() const { return shown_.showsCalendar; }
  QDate calendarDay() const;
  // The calendar's range is fixed at 1900-01-01 to 2100-12-31, which is why its text properties
  // are CONSTANT.
  QDate calendarFirst() const { return QDate(1900, 1, 1); }
  QDate calendarLast() const { return QDate(2100, 12, 31); }
  QString calendarDayText() const { return isoDay(calendarDay()); }
  QString calendarFirstText() const { return isoDay(calendarFirst()); }
  QString calendarLastText() const { return isoDay(calendarLast()); }
  QVariantList rows() const;
  // -1 stands for no highlight whenever there are no suggestions, whatever highlighted_ still
  // holds.
  int highlightedIndex() const { return shown_.suggestions.empty() ? -1 : static_cast<int>(highlighted_); }

  Q_INVOKABLE void moveHighlight(int step);
  // Takes a row index from the view's pointer, alongside the keyboard's moveHighlight.
  Q_INVOKABLE void hover(int index);
  // Enter: the calendar's day for an empty search, else the highlighted row.
  Q_INVOKABLE void activateHighlighted();
  Q_INVOKABLE void activateRow(int index);
  // Takes the day as ISO text, as the calendar's days are.
  Q_INVOKABLE void pickDay(const QString& day);

 Q_SIGNALS:
  void changed();
  void chosen(const QString& deadline);
  void cleared();

 private:
  void rebuild();
  // Receives each DeadlineActivation from the invokable entry points.
  void hand(const DeadlineActivation& activation);

  QDate deadline_;
  QDate today_;
  QString query_;
  DeadlineSuggestions shown_;
  // Meaningful only while shown_ has suggestions, as highlightedIndex shows.
  std::size_t highlighted_ = 0;
};

}  // namespace velmo
