#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "velmo/pickers/repeat_draft.h"
#include "velmo/pickers/repeat_entries.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

// The Repeat picker's state for its view: the presets view (filtered by the
// search text) and the custom and after-completion editors over one
// RepeatDraft, their preview and whether they can save. The current repeat
// comes in, and the choice goes out (`chosen`), as a RepeatChoice in a
// QVariant (picker_values.h); `summary` is its text for the view.
class RepeatPickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant current READ current WRITE setCurrent NOTIFY inputsChanged)
  Q_PROPERTY(QVariantMap when READ when WRITE setWhen NOTIFY inputsChanged)
  Q_PROPERTY(QString today READ todayText WRITE setTodayText NOTIFY inputsChanged)
  // "presets", "custom" or "afterCompletion".
  Q_PROPERTY(QString view READ view NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // {label, detail, current, dividerBefore}
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY changed)
  Q_PROPERTY(QString intervalText READ intervalText WRITE setIntervalText NOTIFY changed)
  Q_PROPERTY(QString frequency READ frequency WRITE setFrequency NOTIFY changed)
  Q_PROPERTY(QString frequencyLabel READ frequencyLabel NOTIFY changed)
  Q_PROPERTY(QVariantList weekdays READ weekdays NOTIFY changed)
  // Monthly and yearly: [{ordinal, ordinalLabel, weekday (0: day), targetLabel, month, monthLabel}]
  Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
  // "never", "onDate" or "afterCount".
  Q_PROPERTY(QString ends READ ends WRITE setEnds NOTIFY changed)
  Q_PROPERTY(QString endDate READ endDate WRITE setEndDate NOTIFY changed)
  Q_PROPERTY(QString endDateLabel READ endDateLabel NOTIFY changed)
  Q_PROPERTY(QString planStart READ planStart NOTIFY changed)
  Q_PROPERTY(QString endCountText READ endCountText WRITE setEndCountText NOTIFY changed)
  Q_PROPERTY(bool deadlineEnabled READ deadlineEnabled WRITE setDeadlineEnabled NOTIFY changed)
  Q_PROPERTY(QString deadlineOffsetText READ deadlineOffsetText WRITE setDeadlineOffsetText NOTIFY changed)
  Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
  Q_PROPERTY(QString previewLabel READ previewLabel NOTIFY changed)
  Q_PROPERTY(QStringList previewDates READ previewDates NOTIFY changed)
  Q_PROPERTY(QString example READ example NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  explicit RepeatPickerModel(QObject* parent = nullptr);

  QVariant current() const;
  void setCurrent(const QVariant& current);
  // For C++ callers: the task's stored rule.
  void setCurrentRule(std::optional<TaskRecurrenceRule> rule);
  QVariantMap when() const { return when_; }
  void setWhen(const QVariantMap& when);
  QDate today() const { return today_; }
  void setToday(const QDate& today);
  QString todayText() const { return isoDay(today()); }
  void setTodayText(const QString& text) { setToday(dayFromIso(text)); }
  QString view() const;
  QString query() const { return query_; }
  void setQuery(const QString& query);
  QVariantList rows() const;
  int highlightedIndex() const;

  QString intervalText() const { return intervalText_; }
  void setIntervalText(const QString& text);
  QString frequency() const;
  void setFrequency(const QString& frequency);
  QString frequencyLabel() const;
  QVariantList weekdays() const;
  QVariantList lines() const;
  QString ends() const;
  void setEnds(const QString& ends);
  QString endDate() const;
  void setEndDate(const QString& day);
  QString endDateLabel() const;
  QString planStart() const;
  QString endCountText() const { return endCountText_; }
  void setEndCountText(const QString& text);
  bool deadlineEnabled() const { return draft_.deadlineEnabled; }
  void setDeadlineEnabled(bool enabled);
  QString deadlineOffsetText() const { return deadlineOffsetText_; }
  void setDeadlineOffsetText(const QString& text);
  bool showsPreview() const;
  QString previewLabel() const;
  QStringList previewDates() const;
  QString example() const;
  bool canSave() const { return plan().has_value(); }

  Q_INVOKABLE void moveHighlight(int step);
  Q_INVOKABLE void hover(int index);
  Q_INVOKABLE void activateHighlighted();
  Q_INVOKABLE void activateRow(int index);
  Q_INVOKABLE void toggleWeekday(int weekday);
  // A line's ordinal (-1 last, 1 to 31), weekday (0 for "day", 1 to 7) and month (1 to 12).
  Q_INVOKABLE void setLine(int index, int ordinal, int weekday, int month);
  Q_INVOKABLE void addLine();
  Q_INVOKABLE void removeLine(int index);
  Q_INVOKABLE void save();
  // Escape and the back button: an editor goes back to the empty presets
  // (true); the presets view does not take it (false), so the host closes.
  Q_INVOKABLE bool back();

 Q_SIGNALS:
  void inputsChanged();
  void changed();
  void chosen(const QVariant& choice, const QString& summary);

 private:
  void rebuild();
  void openEditor(RepeatPickerView view);
  CalendarDay todayDay() const;
  TaskRecurrenceMode mode() const;
  std::optional<RepeatPlan> plan() const;
  void hand(const RepeatChoice& choice);

  std::optional<TaskRecurrenceRule> rule_;
  QVariantMap when_;
  QDate today_;
  RepeatPickerView view_ = RepeatPickerView::presets;
  QString query_;
  std::vector<RepeatEntry> entries_;
  std::optional<RepeatEntry> highlighted_;
  RepeatDraft draft_;
  QString intervalText_;
  QString endCountText_;
  QString deadlineOffsetText_;
};

}  // namespace velmo
