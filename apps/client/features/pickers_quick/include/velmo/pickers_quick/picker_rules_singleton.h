#pragma once

#include <QDate>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The pickers' view rules for QML, the singleton `PickerRules`: where the
// picker surface goes, its width range and height limit, a When's field text
// and the days of a calendar month.
class PickerRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The surface's top-left corner. `anchor` is ignored without `hasAnchor`
  // (or when it has no size yet), `pointer` without `hasPointer`. `endAligned`
  // lines the picker up with the anchor's trailing edge in reading direction.
  Q_INVOKABLE QPointF place(QRectF anchor, bool hasAnchor, QPointF pointer, bool hasPointer, QSizeF picker,
                            QSizeF overlay, bool endAligned, bool rightToLeft) const;
  Q_INVOKABLE qreal surfaceMinWidth(qreal contentWidth, qreal availableWidth) const;
  Q_INVOKABLE qreal surfaceMaxWidth(qreal availableWidth) const;
  Q_INVOKABLE qreal surfaceMaxHeight(qreal windowHeight) const;

  // "When", "Someday", "Today", "This evening", "Mar 10, 2026 (evening)".
  Q_INVOKABLE QString whenLabel(const QVariant& when, const QString& today) const;
  // A deadline field's text: "Mar 10, 2026", or "Deadline" without one.
  Q_INVOKABLE QString deadlineLabel(const QString& deadline) const;

  // The weeks of a month as 42 days, starting on `firstWeekday` (1 Monday ...
  // 7 Sunday): {date, day, inMonth, selectable, isToday, selected}. Days are
  // ISO texts, here and in the arguments (empty for none).
  Q_INVOKABLE QVariantList monthDays(int year, int month, int firstWeekday, const QString& first, const QString& last,
                                     const QString& today, const QString& selected) const;
  // "March 2026" in the pickers' locale.
  Q_INVOKABLE QString monthTitle(int year, int month) const;
  // Short weekday names in week order from `firstWeekday`: "Mo", "Tu" ...
  Q_INVOKABLE QStringList weekdayInitials(int firstWeekday) const;
  // The host's first weekday (1 Monday ... 7 Sunday).
  Q_INVOKABLE int firstWeekday() const;
};

}  // namespace velmo
