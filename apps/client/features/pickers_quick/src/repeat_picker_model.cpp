/*
 * Drives the repeat picker: a preset list that can be filtered and navigated by keyboard, plus
 * custom and after-completion editors that work on a draft rule. Changing the current rule, the
 * "when" or today emits inputsChanged and rebuilds the preset entries; typing a query also
 * rebuilds them. Opening an editor seeds draft_ and the three number texts from the stored rule,
 * and each editor setter then changes only draft_ and emits changed. plan() combines the draft
 * with the "when" and today only while an editor is open. Saving, or activating a preset, sends a
 * RepeatChoice and a readable summary out through chosen.
 */
#include "velmo/pickers_quick/repeat_picker_model.h"

#include <algorithm>

#include "velmo/pickers_quick/picker_values.h"
#include "velmo/tasks/domain/task_recurrence_calculator.h"
#include "velmo/tasks/domain/task_recurrence_labels.h"
#include "velmo/tasks/domain/task_recurrence_words.h"

namespace velmo {

namespace {

// Links each frequency to the name the UI uses for it, plus its singular and plural unit words.
struct FrequencyName {
  TaskRecurrenceFrequency frequency;
  const char* name;
  const char* one;
  const char* many;
};
constexpr FrequencyName kFrequencies[] = {{TaskRecurrenceFrequency::daily, "daily", "day", "days"},
                                          {TaskRecurrenceFrequency::weekly, "weekly", "week", "weeks"},
                                          {TaskRecurrenceFrequency::monthly, "monthly", "month", "months"},
                                          {TaskRecurrenceFrequency::yearly, "yearly", "year", "years"}};

const FrequencyName& nameOf(TaskRecurrenceFrequency frequency) {
  for (const FrequencyName& entry : kFrequencies) {
    if (entry.frequency == frequency) return entry;
  }
  // Any frequency not listed falls back to the daily entry.
  return kFrequencies[0];
}

}  // namespace

// Rebuilding in the constructor means rows exist before any input has been set.
RepeatPickerModel::RepeatPickerModel(QObject* parent) : QObject(parent), today_(QDate::currentDate()) { rebuild(); }

// Only the stored rule is exposed; the "when" half of the choice is left empty.
QVariant RepeatPickerModel::current() const { return QVariant::fromValue(RepeatChoice{rule_, std::nullopt}); }

void RepeatPickerModel::setCurrent(const QVariant& current) {
  const auto choice = repeatChoiceFromVariant(current);
  // A value that is not a RepeatChoice clears the rule.
  setCurrentRule(choice ? choice->rule : std::nullopt);
}

void RepeatPickerModel::setCurrentRule(std::optional<TaskRecurrenceRule> rule) {
  if (rule == rule_) return;
  rule_ = std::move(rule);
  Q_EMIT inputsChanged();
  rebuild();
}

void RepeatPickerModel::setWhen(const QVariantMap& when) {
  if (when == when_) return;
  when_ = when;
  Q_EMIT inputsChanged();
  rebuild();
}

void RepeatPickerModel::setToday(const QDate& today) {
  // Invalid dates are ignored, so today_ always stays a valid date.
  if (today == today_ || !today.isValid()) return;
  today_ = today;
  Q_EMIT inputsChanged();
  rebuild();
}

// If today_ falls outside the years fromQDate accepts, a default-built CalendarDay is used.
CalendarDay RepeatPickerModel::todayDay() const { return fromQDate(today_).value_or(CalendarDay{}); }

QString RepeatPickerModel::view() const {
  switch (view_) {
    case RepeatPickerView::custom: return QStringLiteral("custom");
    case RepeatPickerView::afterCompletion: return QStringLiteral("afterCompletion");
    case RepeatPickerView::presets: break;
  }
  return QStringLiteral("presets");
}

void RepeatPickerModel::rebuild() {
  // Entries depend on the stored rule, the query and the day the repeat is anchored to;
  // repeatDayOf picks that day from the "when" or from today.
  entries_ = buildRepeatEntries(rule_, query_.toStdU16String(), repeatDayOf(whenFromVariant(when_), todayDay()));
  Q_EMIT changed();
}

void RepeatPickerModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  // The old highlighted entry may not be in the filtered list, so the highlight starts over.
  highlighted_.reset();
  rebuild();
}

QVariantList RepeatPickerModel::rows() const {
  QVariantList rows;
  for (const RepeatEntry& entry : entries_) {
    rows.append(QVariantMap{{QStringLiteral("label"), toQString(entry.label)},
                            {QStringLiteral("detail"), entry.detail ? toQString(*entry.detail) : QString()},
                            {QStringLiteral("current"), entry.isCurrent},
                            {QStringLiteral("dividerBefore"), entry.dividerBefore}});
  }
  return rows;
}

int RepeatPickerModel::highlightedIndex() const {
  // The shared rule is told whether a non-blank query is typed. No highlight comes back as -1.
  const auto index = repeatHighlightIndex(entries_, highlighted_, !query_.trimmed().isEmpty());
  return index ? static_cast<int>(*index) : -1;
}

void RepeatPickerModel::moveHighlight(int step) {
  highlighted_ = movedRepeatHighlight(entries_, highlighted_, step, !query_.trimmed().isEmpty());
  Q_EMIT changed();
}

void RepeatPickerModel::hover(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
  // The entry itself is stored, not its position.
  highlighted_ = entries_[static_cast<std::size_t>(index)];
  Q_EMIT changed();
}

void RepeatPickerModel::activateHighlighted() { activateRow(highlightedIndex()); }

void RepeatPickerModel::activateRow(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
  // The entry is copied so it stays valid even if a listener of chosen feeds a rule back and
  // rebuild replaces entries_.
  const RepeatEntry entry = entries_[static_cast<std::size_t>(index)];
  switch (entry.action) {
    case RepeatAction::custom: return openEditor(RepeatPickerView::custom);
    case RepeatAction::afterCompletion: return openEditor(RepeatPickerView::afterCompletion);
    case RepeatAction::stop:
    case RepeatAction::preset: return hand(repeatEntryChoice(entry, whenFromVariant(when_), todayDay()));
  }
}

void RepeatPickerModel::openEditor(RepeatPickerView view) {
  // Each visit starts from the stored rule, never from an abandoned edit.
  const CalendarDay day = repeatDayOf(whenFromVariant(when_), todayDay());
  // The stored rule seeds the draft only when its mode matches the editor. For example, an
  // after-completion rule opened in the custom view gives a fresh draft.
  const bool sameMode = rule_ && (rule_->mode == TaskRecurrenceMode::afterCompletion) ==
                                     (view == RepeatPickerView::afterCompletion);
  draft_ = RepeatDraft::start(day, sameMode ? rule_ : std::nullopt);
  // A fresh after-completion draft always starts as daily.
  if (view == RepeatPickerView::afterCompletion && !sameMode) draft_.setFrequency(TaskRecurrenceFrequency::daily, day);
  // The text fields mirror the draft; a field that is not set shows as empty text.
  intervalText_ = draft_.interval ? QString::number(*draft_.interval) : QString();
  endCountText_ = draft_.endAfterCount ? QString::number(*draft_.endAfterCount) : QString();
  deadlineOffsetText_ = draft_.deadlineOffsetDays ? QString::number(*draft_.deadlineOffsetDays) : QString();
  view_ = view;
  Q_EMIT changed();
}

bool RepeatPickerModel::back() {
  // Returning false means nothing changed, because the presets are already showing.
  if (view_ == RepeatPickerView::presets) return false;
  view_ = RepeatPickerView::presets;
  // The query and highlight are cleared before rebuilding, so the presets come back unfiltered.
  query_.clear();
  highlighted_.reset();
  rebuild();
  return true;
}

void RepeatPickerModel::setIntervalText(const QString& text) {
  if (text == intervalText_) return;
  intervalText_ = text;
  // The text is kept exactly as typed, while the draft gets the parsed number.
  draft_.interval = repeatNumberFieldValue(text.toStdU16String(), 1);
  Q_EMIT changed();
}

QString RepeatPickerModel::frequency() const { return QString::fromLatin1(nameOf(draft_.frequency).name); }

void RepeatPickerModel::setFrequency(const QString& frequency) {
  for (const FrequencyName& entry : kFrequencies) {
    // Unknown names and the frequency already chosen are skipped, so neither emits changed.
    if (frequency != QLatin1String(entry.name) || entry.frequency == draft_.frequency) continue;
    draft_.setFrequency(entry.frequency, repeatDayOf(whenFromVariant(when_), todayDay()));
    Q_EMIT changed();
  }
}

QString RepeatPickerModel::frequencyLabel() const {
  const FrequencyName& name = nameOf(draft_.frequency);
  // The singular word is used only when the interval is exactly 1; an unset interval uses the
  // plural.
  return QString::fromLatin1(draft_.interval == 1 ? name.one : name.many);
}

QVariantList RepeatPickerModel::weekdays() const {
  QVariantList days;
  for (int day : draft_.weekdays) days.append(day);
  return days;
}

void RepeatPickerModel::toggleWeekday(int weekday) {
  draft_.weekdays = toggledRepeatWeekday(draft_.weekdays, weekday);
  Q_EMIT changed();
}

namespace {

constexpr const char* kWeekdayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

}  // namespace

QVariantList RepeatPickerModel::lines() const {
  QVariantList lines;
  for (const RepeatLine& line : draft_.lines) {
    // The month is clamped so the kMonthNames lookup below stays within its twelve entries.
    const int month = std::clamp(line.month, 1, 12);
    lines.append(QVariantMap{
        {QStringLiteral("ordinal"), line.ordinal},
        {QStringLiteral("ordinalLabel"), toQString(taskMonthlyOrdinalLabel(line.ordinal))},
        {QStringLiteral("weekday"), line.weekday.value_or(0)},
        {QStringLiteral("targetLabel"), line.weekday && *line.weekday >= 1 && *line.weekday <= 7
                                            ? QString::fromLatin1(kWeekdayNames[*line.weekday - 1])
                                            : QStringLiteral("day")},
        {QStringLiteral("month"), month},
        {QStringLiteral("monthLabel"), QStringLiteral("in ") + QString::fromLatin1(kMonthNames[month - 1])}});
  }
  return lines;
}

void RepeatPickerModel::setLine(int index, int ordinal, int weekday, int month) {
  if (index < 0 || static_cast<std::size_t>(index) >= draft_.lines.size()) return;
  // An ordinal must be -1 or from 1 to 31. A weekday of 0 means no weekday; bad input leaves the
  // line unchanged without emitting.
  if (ordinal != -1 && (ordinal < 1 || ordinal > 31)) return;
  if (weekday < 0 || weekday > 7 || month < 1 || month > 12) return;
  draft_.lines[static_cast<std::size_t>(index)] =
      RepeatLine{ordinal, weekday == 0 ? std::nullopt : std::optional<int>(weekday), month};
  Q_EMIT changed();
}

void RepeatPickerModel::addLine() {
  // A new line copies the last one; with no lines there is nothing to copy, so nothing happens.
  if (draft_.lines.empty()) return;
  draft_.lines.push_back(draft_.lines.back());
  Q_EMIT changed();
}

void RepeatPickerModel::removeLine(int index) {
  if (index < 1 || static_cast<std::size_t>(index) >= draft_.lines.size()) return;  // the first line stays
  draft_.lines.erase(draft_.lines.begin() + index);
  Q_EMIT changed();
}

QString RepeatPickerModel::ends() const {
  switch (draft_.ends) {
    case RepeatEnds::onDate: return QStringLiteral("onDate");
    case RepeatEnds::afterCount: return QStringLiteral("afterCount");
    case RepeatEnds::never: break;
  }
  return QStringLiteral("never");
}

void RepeatPickerModel::setEnds(const QString& ends) {
  // Any unrecognised string means the repeat never ends.
  draft_.ends = ends == QLatin1String("onDate")       ? RepeatEnds::onDate
                : ends == QLatin1String("afterCount") ? RepeatEnds::afterCount
                                                      : RepeatEnds::never;
  Q_EMIT changed();
}

QString RepeatPickerModel::planStart() const {
  const auto planned = plan();
  // With no plan (presets view, or a draft that does not plan), today is reported as the start.
  return isoDay(toQDate(planned ? planned->rule.startOn : todayDay()));
}

QString RepeatPickerModel::endDate() const {
  const CalendarDay start = fromQDate(dayFromIso(planStart())).value_or(todayDay());
  // The shown end date is never earlier than the plan start: a stored end before the start
  // displays as the start day, but draft_.endOn itself is not changed.
  return isoDay(toQDate(std::max(draft_.endOn, start)));
}

void RepeatPickerModel::setEndDate(const QString& day) {
  const auto picked = fromQDate(dayFromIso(day));
  // Unparsable days are ignored, so endOn keeps its last valid value.
  if (!picked) return;
  draft_.endOn = *picked;
  Q_EMIT changed();
}

QString RepeatPickerModel::endDateLabel() const {
  const auto day = fromQDate(dayFromIso(endDate()));
  return day ? toQString(formatRepeatPreviewDate(*day, pickerLocale())) : QString();
}

void RepeatPickerModel::setEndCountText(const QString& text) {
  if (text == endCountText_) return;
  endCountText_ = text;
  draft_.endAfterCount = repeatNumberFieldValue(text.toStdU16String(), 1);
  Q_EMIT changed();
}

void RepeatPickerModel::setDeadlineEnabled(bool enabled) {
  if (enabled == draft_.deadlineEnabled) return;
  draft_.deadlineEnabled = enabled;  // the typed offset stays for next time
  Q_EMIT changed();
}

void RepeatPickerModel::setDeadlineOffsetText(const QString& text) {
  if (text == deadlineOffsetText_) return;
  deadlineOffsetText_ = text;
  draft_.deadlineOffsetDays = repeatNumberFieldValue(text.toStdU16String(), 0);
  Q_EMIT changed();
}

TaskRecurrenceMode RepeatPickerModel::mode() const {
  // The custom view and the presets view both count as a fixed schedule.
  return view_ == RepeatPickerView::afterCompletion ? TaskRecurrenceMode::afterCompletion
                                                    : TaskRecurrenceMode::fixedSchedule;
}

std::optional<RepeatPlan> RepeatPickerModel::plan() const {
  // There is no plan in the presets view, which also switches off the preview and save.
  if (view_ == RepeatPickerView::presets) return std::nullopt;
  return planRepeat(whenFromVariant(when_), draft_, mode(), todayDay());
}

bool RepeatPickerModel::showsPreview() const {
  // The preview appears only in the custom editor, and only when the draft makes a valid
  // fixed-schedule rule.
  return view_ == RepeatPickerView::custom && draft_.toRule(TaskRecurrenceMode::fixedSchedule, todayDay()).has_value();
}

QString RepeatPickerModel::previewLabel() const {
  const auto planned = plan();
  const std::size_t count = planned ? planned->dates.size() : 0;
  if (count == 0) return toQString(std::string(kNoRepeatDatesLeft));
  // Exactly four dates are labelled "Next four"; any other non-zero count is "Remaining".
  return count == 4 ? QStringLiteral("Next four") : QStringLiteral("Remaining");
}

QStringList RepeatPickerModel::previewDates() const {
  QStringList dates;
  if (const auto planned = plan()) {
    for (CalendarDay day : planned->dates) dates.append(toQString(formatRepeatPreviewDate(day, pickerLocale())));
  }
  return dates;
}

QString RepeatPickerModel::example() const {
  if (view_ != RepeatPickerView::afterCompletion) return {};
  const CalendarDay today = todayDay();
  const auto rule = draft_.toRule(TaskRecurrenceMode::afterCompletion, today);
  if (!rule) return {};
  // The example takes today as the finish day and asks the recurrence calculator for the date
  // after it.
  const auto next = nextTaskRecurrenceDate(today, 1, today, *rule);
  if (!next) return {};
  return toQString("Finish it on " + formatRepeatPreviewDate(today, pickerLocale()) + " and it comes back on " +
                   formatRepeatPreviewDate(*next, pickerLocale()) + ". Finish it late and the next date moves too.");
}

void RepeatPickerModel::save() {
  const auto planned = plan();
  if (!planned) return;
  // The planned "when" is sent along with the rule, since planning may have adjusted it.
  hand(RepeatChoice{planned->rule, planned->when});
}

void RepeatPickerModel::hand(const RepeatChoice& choice) {
  // A choice with no rule is summarised as "Does not repeat".
  const QString summary =
      choice.rule ? toQString(formatTaskRecurrenceLabel(*choice.rule, true)) : QStringLiteral("Does not repeat");
  Q_EMIT chosen(QVariant::fromValue(choice), summary);
}

}  // namespace velmo
