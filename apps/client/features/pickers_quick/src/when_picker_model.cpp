/*
 * Exposes a WhenPickerState menu to QML as lists of maps and forwards highlight, hover, submenu
 * and activation calls to it. The current when value, today and the enabled slots are inputs:
 * changing any of them rebuilds the state from scratch in restart(), which reapplies the stored
 * query so filtering survives. A query change alone goes to the existing state. Activations come
 * back as WhenActivation variants that hand() turns into chosen or cleared signals, while pickDay
 * emits chosen for a calendar day on its own, without the state.
 */
#include "velmo/pickers_quick/when_picker_model.h"

#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

namespace {

// The day icon and any value without a case of its own fall through to "calendar".
QString iconName(WhenIcon icon) {
  switch (icon) {
    case WhenIcon::morning: return QStringLiteral("sunrise");
    case WhenIcon::afternoon: return QStringLiteral("sun");
    case WhenIcon::evening: return QStringLiteral("moon");
    case WhenIcon::someday: return QStringLiteral("archive");
    case WhenIcon::clear: return QStringLiteral("x");
    case WhenIcon::pickDate: return QStringLiteral("calendar-days");
    case WhenIcon::day: break;
  }
  return QStringLiteral("calendar");
}

QVariantMap optionRow(const WhenOptionEntry& option) {
  return {{QStringLiteral("id"), toQString(option.id)},
          {QStringLiteral("kind"), QStringLiteral("option")},
          {QStringLiteral("label"), toQString(option.label)},
          {QStringLiteral("icon"), iconName(option.icon)},
          {QStringLiteral("selected"), option.selected},
          {QStringLiteral("trailingLabel"), option.trailingLabel ? toQString(*option.trailingLabel) : QString()}};
}

}  // namespace

WhenPickerModel::WhenPickerModel(QObject* parent) : QObject(parent), today_(QDate::currentDate()) {
  // The single-shot timer defers closing the Today submenu by 250 ms after hover asks for it;
  // keepSubmenu() and the next hover cancel it.
  submenuCloser_.setSingleShot(true);
  submenuCloser_.setInterval(250);
  connect(&submenuCloser_, &QTimer::timeout, this, [this] { closeSubmenu(); });
  // restart() must run here: the accessors below dereference state_ without checking it.
  restart();
}

WhenPickerModel::~WhenPickerModel() = default;

void WhenPickerModel::restart() {
  const auto today = fromQDate(today_);
  WhenMenuInputs inputs;
  inputs.current = whenFromVariant(when_);
  inputs.today = today.value_or(CalendarDay{});
  inputs.locale = pickerLocale();
  // Only the three known slot names are passed on; any other string in the list is ignored.
  for (const QString& slot : enabledSlots_) {
    if (slot == QLatin1String("morning")) inputs.enabledSlots.insert(TaskWhenSlot::morning);
    if (slot == QLatin1String("afternoon")) inputs.enabledSlots.insert(TaskWhenSlot::afternoon);
    if (slot == QLatin1String("evening")) inputs.enabledSlots.insert(TaskWhenSlot::evening);
  }
  // Replacing the state discards whatever highlight or open submenu the old one held.
  state_ = std::make_unique<WhenPickerState>(std::move(inputs));
  // The stored query is reapplied so a rebuild caused by new inputs keeps the user's filter.
  if (!query_.isEmpty()) state_->setQuery(query_.toStdU16String());
  Q_EMIT inputsChanged();
  Q_EMIT rowsChanged();
}

void WhenPickerModel::setWhen(const QVariantMap& when) {
  if (when == when_) return;
  when_ = when;
  restart();
}

void WhenPickerModel::setToday(const QDate& today) {
  if (today == today_ || !today.isValid()) return;
  today_ = today;
  restart();
}

void WhenPickerModel::setEnabledSlots(const QStringList& slots) {
  if (slots == enabledSlots_) return;
  enabledSlots_ = slots;
  restart();
}

void WhenPickerModel::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  // Unlike the inputs, a query change keeps the current state and only filters it.
  state_->setQuery(query.toStdU16String());
  Q_EMIT rowsChanged();
}

QVariantList WhenPickerModel::rows() const {
  QVariantList rows;
  for (const WhenMenuEntry& entry : state_->entries()) {
    if (const auto* option = std::get_if<WhenOptionEntry>(&entry)) {
      rows.append(optionRow(*option));
    } else if (const auto* today = std::get_if<WhenTodaySubmenuEntry>(&entry)) {
      // The Today entry starts from its whole-day option, keeping that option's trailing label,
      // then overrides id, kind, label, icon and selected so QML always sees one fixed "today"
      // row.
      QVariantMap row = optionRow(today->wholeDay);
      row.insert(QStringLiteral("id"), QStringLiteral("today"));
      row.insert(QStringLiteral("kind"), QStringLiteral("today"));
      row.insert(QStringLiteral("label"), QStringLiteral("Today"));
      row.insert(QStringLiteral("icon"), QStringLiteral("star"));
      row.insert(QStringLiteral("selected"), today->selected);
      rows.append(row);
    } else {
      // Any entry that is neither an option nor the Today submenu is taken as the pick-date entry;
      // std::get throws bad_variant_access if it is not.
      const auto& pick = std::get<WhenPickDateEntry>(entry);
      rows.append(QVariantMap{{QStringLiteral("id"), QStringLiteral("date")},
                              {QStringLiteral("kind"), QStringLiteral("date")},
                              {QStringLiteral("label"), toQString(pick.label)},
                              {QStringLiteral("icon"), iconName(WhenIcon::pickDate)},
                              {QStringLiteral("selected"), pick.selected},
                              {QStringLiteral("trailingLabel"), QString()}});
    }
  }
  return rows;
}

QVariantList WhenPickerModel::submenuItems() const {
  QVariantList items;
  for (const WhenMenuEntry& entry : state_->entries()) {
    const auto* today = std::get_if<WhenTodaySubmenuEntry>(&entry);
    if (!today) continue;
    // The whole-day item comes first, followed by the slots in the order the state lists them.
    items.append(optionRow(today->wholeDay));
    for (const WhenOptionEntry& slot : today->slots) items.append(optionRow(slot));
  }
  return items;
}

int WhenPickerModel::highlightedIndex() const {
  const auto index = state_->highlightedIndex();
  // -1 tells QML that no row is highlighted.
  return index ? static_cast<int>(*index) : -1;
}

QDate WhenPickerModel::calendarSelected() const {
  const auto when = whenFromVariant(when_);  // the date below points into it
  const TaskWhenDate* dated = whenDate(when);
  const auto today = fromQDate(today_);
  // A stored date before today selects nothing in the calendar, like having no date at all.
  if (!dated || !today || dated->date < *today) return {};
  return toQDate(dated->date);
}

void WhenPickerModel::moveHighlight(int step) {
  state_->moveHighlight(step);
  Q_EMIT rowsChanged();
}

void WhenPickerModel::hover(int index) {
  // Negative indices are ignored; otherwise any pending close is cancelled and restarted only if
  // the state's hover answers true.
  if (index < 0) return;
  submenuCloser_.stop();
  if (state_->hover(static_cast<std::size_t>(index))) submenuCloser_.start();
  Q_EMIT rowsChanged();
}

void WhenPickerModel::keepSubmenu() { submenuCloser_.stop(); }

bool WhenPickerModel::openSubmenu() {
  // The return value says whether the state acted; rows are refreshed only then.
  const bool taken = state_->openSubmenu();
  if (taken) Q_EMIT rowsChanged();
  return taken;
}

bool WhenPickerModel::closeSubmenu() {
  const bool taken = state_->closeSubmenu();
  if (taken) Q_EMIT rowsChanged();
  return taken;
}

void WhenPickerModel::toggleSubmenu() {
  state_->toggleSubmenu();
  Q_EMIT rowsChanged();
}

void WhenPickerModel::hand(const WhenActivation& activation) {
  // Rows are refreshed before chosen or cleared is emitted, so listeners reacting to those signals
  // read the updated state; other activation kinds only refresh rows.
  Q_EMIT rowsChanged();
  if (const auto* chosen = std::get_if<WhenChosen>(&activation)) Q_EMIT this->chosen(whenToVariant(chosen->value));
  if (std::holds_alternative<WhenCleared>(activation)) Q_EMIT cleared();
}

void WhenPickerModel::activateHighlighted() { hand(state_->activateHighlighted()); }

void WhenPickerModel::activateRow(int index) {
  // Out-of-range indices do nothing instead of indexing past the entries.
  if (index < 0 || static_cast<std::size_t>(index) >= state_->entries().size()) return;
  hand(state_->activate(state_->entries()[static_cast<std::size_t>(index)]));
}

void WhenPickerModel::activateSubmenuItem(const QString& id) {
  for (const WhenMenuEntry& entry : state_->entries()) {
    const auto* today = std::get_if<WhenTodaySubmenuEntry>(&entry);
    if (!today) continue;
    // Submenu items are matched by id against the whole-day option and then each slot; an id
    // matching none of them activates nothing.
    if (id == toQString(today->wholeDay.id)) return hand(state_->activate(WhenMenuEntry{today->wholeDay}));
    for (const WhenOptionEntry& slot : today->slots) {
      if (id == toQString(slot.id)) return hand(state_->activate(WhenMenuEntry{slot}));
    }
  }
}

void WhenPickerModel::pickDay(const QString& day) {
  const auto picked = fromQDate(dayFromIso(day));
  const auto today = fromQDate(today_);
  // An unparsable day, an invalid today or a day before today is ignored; the chosen value is
  // always that day with the whole-day slot.
  if (!picked || !today || *picked < *today) return;
  Q_EMIT chosen(whenToVariant(TaskWhenDate{*picked, TaskWhenSlot::day}));
}

}  // namespace velmo
