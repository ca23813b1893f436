/*
 * Keeps the Deadline picker's suggestion list for its view. Each change to the deadline, today or
 * the search text reruns deadlineSuggestions, puts the highlight back on the first row and emits
 * `changed`. Keys, hovers and clicks move or use that highlight, and an activation leaves as
 * `chosen` with an ISO day or as `cleared`; no code here writes.
 */
#include "velmo/pickers_quick/deadline_picker_model.h"

#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

DeadlinePickerModel::DeadlinePickerModel(QObject* parent) : QObject(parent), today_(QDate::currentDate()) {
  rebuild();
}

void DeadlinePickerModel::rebuild() {
  // setToday refuses invalid days, so today_ stays valid and the value_or fallback is only a
  // guard. An unset deadline (an invalid QDate) passes through fromQDate as none.
  shown_ = deadlineSuggestions(query_.toStdU16String(), fromQDate(deadline_), fromQDate(today_).value_or(CalendarDay{}));
  highlighted_ = 0;
  Q_EMIT changed();
}

void DeadlinePickerModel::setDeadline(const QDate& deadline) {
  if (deadline == deadline_) return;
  deadline_ = deadline;
  rebuild();
}

void DeadlinePickerModel::setToday(const QDate& today) {
  // An invalid day is dropped, so the suggestions always have a real today to count from.
  if (today == today_ || !today.isValid()) return;
  today_ = today;
  rebuild();
}

void DeadlinePickerModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  rebuild();
}

QDate DeadlinePickerModel::calendarDay() const { return toQDate(shown_.calendarDay); }

QVariantList DeadlinePickerModel::rows() const {
  QVariantList rows;
  for (const DeadlineSuggestion& suggestion : shown_.suggestions) {
    rows.append(QVariantMap{
        {QStringLiteral("label"), toQString(suggestion.label)},
        {QStringLiteral("trailingLabel"), suggestion.trailingLabel ? toQString(*suggestion.trailingLabel) : QString()},
        {QStringLiteral("date"), suggestion.date ? isoDay(toQDate(*suggestion.date)) : QString()}});
  }
  return rows;
}

void DeadlinePickerModel::moveHighlight(int step) {
  const auto count = static_cast<long long>(shown_.suggestions.size());
  if (count == 0) return;
  // Wraps in both directions: with 4 rows, highlight 0 and step -1 gives ((-1 % 4) + 4) % 4 = 3.
  // Adding count turns C++'s negative remainder into a valid index.
  const long long next = ((static_cast<long long>(highlighted_) + step) % count + count) % count;
  highlighted_ = static_cast<std::size_t>(next);
  Q_EMIT changed();
}

void DeadlinePickerModel::hover(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= shown_.suggestions.size()) return;
  highlighted_ = static_cast<std::size_t>(index);
  Q_EMIT changed();
}

void DeadlinePickerModel::hand(const DeadlineActivation& activation) {
  // Any other activation kind emits nothing.
  if (const auto* chosen = std::get_if<DeadlineChosen>(&activation)) Q_EMIT this->chosen(isoDay(toQDate(chosen->date)));
  if (std::holds_alternative<DeadlineCleared>(activation)) Q_EMIT cleared();
}

void DeadlinePickerModel::activateHighlighted() { hand(activateDeadline(shown_, highlighted_)); }

void DeadlinePickerModel::activateRow(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= shown_.suggestions.size()) return;
  hand(activateDeadline(shown_, static_cast<std::size_t>(index)));
}

void DeadlinePickerModel::pickDay(const QString& day) {
  // Only text that parses as an ISO day and converts to a CalendarDay leaves, and it leaves as the
  // caller's own text.
  if (fromQDate(dayFromIso(day))) Q_EMIT chosen(day);
}

}  // namespace velmo
