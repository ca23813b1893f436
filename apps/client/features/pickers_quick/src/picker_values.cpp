/*
 * Converts picker domain values (calendar days, task "when" choices, movement destinations and
 * repeat choices) to and from the QVariant maps and strings the UI passes around. Each writer tags
 * its map with a "kind" key, and the matching reader branches on it, so both sides must change
 * together. Readers return nullopt for an unknown kind or an unreadable date instead of guessing.
 * pickerLocale works out the date-formatting locale once from the environment and reuses it
 * afterwards.
 */
#include "velmo/pickers_quick/picker_values.h"

#include <cstdlib>

#include "velmo/pickers/picker_date_formats.h"

namespace velmo {

QDate toQDate(CalendarDay day) {
  return QDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
               static_cast<int>(static_cast<unsigned>(day.day())));
}

std::optional<CalendarDay> fromQDate(const QDate& date) {
  // Only valid dates in years 0 through 9999 convert; anything else gives nullopt, which callers
  // read as "no day".
  if (!date.isValid() || date.year() < 0 || date.year() > 9999) return std::nullopt;
  return CalendarDay{std::chrono::year{date.year()}, std::chrono::month{static_cast<unsigned>(date.month())},
                     std::chrono::day{static_cast<unsigned>(date.day())}};
}

namespace {

const char* slotName(TaskWhenSlot slot) {
  switch (slot) {
    case TaskWhenSlot::morning: return "morning";
    case TaskWhenSlot::afternoon: return "afternoon";
    case TaskWhenSlot::evening: return "evening";
    // The whole-day slot, and any value not listed, is written as "day".
    case TaskWhenSlot::day: break;
  }
  return "day";
}

TaskWhenSlot slotFromName(const QString& name) {
  if (name == QLatin1String("morning")) return TaskWhenSlot::morning;
  if (name == QLatin1String("afternoon")) return TaskWhenSlot::afternoon;
  if (name == QLatin1String("evening")) return TaskWhenSlot::evening;
  // An unknown or empty slot name reads back as the whole-day slot.
  return TaskWhenSlot::day;
}

// Accepts either a QDate or an ISO yyyy-MM-dd string; any other text gives an invalid date.
QDate dateOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QDate) return value.toDate();
  return QDate::fromString(value.toString(), Qt::ISODate);
}

}  // namespace

QVariantMap whenToVariant(const OptionalTaskWhen& when) {
  // No "when" becomes an empty map; with no "kind" key, whenFromVariant reads that back as
  // nullopt.
  if (!when) return {};
  if (isSomeday(when)) return {{QStringLiteral("kind"), QStringLiteral("someday")}};
  // Past the someday check, the value has to hold TaskWhenDate for std::get to succeed.
  const TaskWhenDate& dated = std::get<TaskWhenDate>(*when);
  return {{QStringLiteral("kind"), QStringLiteral("date")},
          {QStringLiteral("date"), toQDate(dated.date).toString(Qt::ISODate)},
          {QStringLiteral("slot"), QString::fromLatin1(slotName(dated.slot))}};
}

OptionalTaskWhen whenFromVariant(const QVariant& value) {
  const QVariantMap map = value.toMap();
  const QString kind = map.value(QStringLiteral("kind")).toString();
  if (kind == QLatin1String("someday")) return TaskWhenSomeday{};
  // A missing or unknown kind means no "when". A "date" kind whose date does not parse is dropped
  // the same way.
  if (kind != QLatin1String("date")) return std::nullopt;
  const auto day = fromQDate(dateOf(map.value(QStringLiteral("date"))));
  if (!day) return std::nullopt;
  return TaskWhenDate{*day, slotFromName(map.value(QStringLiteral("slot")).toString())};
}

QVariantMap destinationToVariant(const TaskMovementDestination& destination) {
  if (std::holds_alternative<TaskMovementInbox>(destination)) return {{QStringLiteral("kind"), QStringLiteral("inbox")}};
  if (const auto* area = std::get_if<TaskMovementArea>(&destination)) {
    return {{QStringLiteral("kind"), QStringLiteral("area")}, {QStringLiteral("areaId"), toQString(area->areaId)}};
  }
  if (const auto* project = std::get_if<TaskMovementProject>(&destination)) {
    QVariantMap map{{QStringLiteral("kind"), QStringLiteral("project")},
                    {QStringLiteral("projectId"), toQString(project->projectId)}};
    if (project->sectionId) map.insert(QStringLiteral("sectionId"), toQString(*project->sectionId));
    return map;
  }
  // Any alternative not handled above is written as "none".
  return {{QStringLiteral("kind"), QStringLiteral("none")}};
}

std::optional<TaskMovementDestination> destinationFromVariant(const QVariant& value) {
  const QVariantMap map = value.toMap();
  const QString kind = map.value(QStringLiteral("kind")).toString();
  if (kind == QLatin1String("inbox")) return TaskMovementInbox{};
  if (kind == QLatin1String("none")) return TaskMovementNone{};
  // A missing areaId becomes an empty id, not a failure.
  if (kind == QLatin1String("area")) return TaskMovementArea{toStdString(map.value(QStringLiteral("areaId")).toString())};
  if (kind == QLatin1String("project")) {
    TaskMovementProject project{toStdString(map.value(QStringLiteral("projectId")).toString()), std::nullopt};
    // Whether the key is present decides if a section is set; a present but empty value gives an
    // empty section id.
    if (map.contains(QStringLiteral("sectionId"))) {
      project.sectionId = toStdString(map.value(QStringLiteral("sectionId")).toString());
    }
    return project;
  }
  return std::nullopt;
}

std::optional<RepeatChoice> repeatChoiceFromVariant(const QVariant& value) {
  // Only a variant holding exactly the RepeatChoice metatype is accepted; values that merely
  // convert are rejected.
  if (!value.canConvert<RepeatChoice>() || value.typeId() != qMetaTypeId<RepeatChoice>()) return std::nullopt;
  return value.value<RepeatChoice>();
}

// Passing the size explicitly keeps the whole byte range, including any embedded null characters.
QString toQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string toStdString(const QString& text) { return text.toUtf8().toStdString(); }

const std::string& pickerLocale() {
  // The lambda runs once per process, so later changes to the environment are not seen.
  static const std::string locale = [] {
    // The first non-empty variable in this order decides. Its codeset and modifier are cut off, so
    // "de_DE.UTF-8" becomes "de_DE". If that name is not a valid date locale, en_US is used and
    // later variables are not tried.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
      const char* value = std::getenv(name);
      if (!value || !*value) continue;
      std::string text(value);
      text = text.substr(0, text.find_first_of(".@"));
      if (auto valid = validDateLocale(text)) return *valid;
      return std::string("en_US");
    }
    return std::string("en_US");
  }();
  return locale;
}

}  // namespace velmo
