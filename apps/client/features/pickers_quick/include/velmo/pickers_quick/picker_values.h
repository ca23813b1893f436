#pragma once

// How picker values cross between C++ callers and the QML views. Days are
// QDates; a When is a map {kind: "date", date, slot} or {kind: "someday"}
// (an empty map is no When); a destination is a map {kind: "inbox" | "none"
// | "area" | "project", areaId, projectId, sectionId}; a repeat choice is a
// RepeatChoice carried whole in a QVariant, so a caller never loses a field.

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <string>

#include "velmo/base/instant.h"
#include "velmo/pickers/repeat_draft.h"
#include "velmo/tasks/models/task_when.h"
#include "velmo/tasks/requests/task_movement_destination.h"

Q_DECLARE_METATYPE(velmo::RepeatChoice)

namespace velmo {

QDate toQDate(CalendarDay day);
// Days reach QML as ISO texts ("2026-03-09"): a JavaScript Date would carry a
// time of day that a time zone can move to another day.
inline QString isoDay(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate) : QString(); }
inline QDate dayFromIso(const QString& text) { return QDate::fromString(text, Qt::ISODate); }
// None for an invalid date.
std::optional<CalendarDay> fromQDate(const QDate& date);

QVariantMap whenToVariant(const OptionalTaskWhen& when);
OptionalTaskWhen whenFromVariant(const QVariant& value);

QVariantMap destinationToVariant(const TaskMovementDestination& destination);
std::optional<TaskMovementDestination> destinationFromVariant(const QVariant& value);

// A RepeatChoice from a picker's signal; none for anything else.
std::optional<RepeatChoice> repeatChoiceFromVariant(const QVariant& value);

QString toQString(const std::string& text);
std::string toStdString(const QString& text);

// The locale the pickers' dates are written in: LC_ALL, LC_TIME or LANG when
// ICU knows it, else en_US.
const std::string& pickerLocale();

}  // namespace velmo
