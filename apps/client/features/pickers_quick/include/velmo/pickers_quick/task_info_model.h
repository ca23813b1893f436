#pragma once

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "velmo/pickers_quick/picker_values.h"
#include <memory>
#include <optional>

#include "velmo/app_core/qt_scheduler.h"
#include "velmo/pickers/task_info_formatter.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// The info sheet of one task ("Get Info..."): read once through PickerData,
// laid out as sections of label and value rows, and copied as plain text
// ("Copy Task Details", then "Copied Details" for two seconds).
class TaskInfoModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY changed)
  Q_PROPERTY(QString today READ todayText WRITE setTodayText NOTIFY changed)
  // "loading", "missing" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString location READ location NOTIFY changed)
  // "inbox", "area" or "project".
  Q_PROPERTY(QString locationIcon READ locationIcon NOTIFY changed)
  // [{title, rows: [{label, value}]}]
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(QString copyText READ copyText NOTIFY changed)
  Q_PROPERTY(QString copyLabel READ copyLabel NOTIFY copiedChanged)
  Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

 public:
  explicit TaskInfoModel(QObject* parent = nullptr);
  ~TaskInfoModel() override;

  QString taskId() const { return taskId_; }
  void setTaskId(const QString& id);
  QDate today() const { return today_; }
  void setToday(const QDate& today);
  QString todayText() const { return isoDay(today()); }
  void setTodayText(const QString& text) { setToday(dayFromIso(text)); }
  // For a caller that already holds the task.
  void setTask(std::optional<Task> task);

  QString state() const;
  QString title() const;
  QString location() const;
  QString locationIcon() const;
  QVariantList sections() const;
  QString copyText() const;
  QString copyLabel() const;
  bool copied() const { return confirmation_->showing(); }

  Q_INVOKABLE void copy();

 Q_SIGNALS:
  void changed();
  void copiedChanged();

 private:
  QString taskId_;
  QDate today_;
  bool loading_ = false;
  std::optional<Task> task_;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  QtScheduler scheduler_;
  std::unique_ptr<CopiedConfirmation> confirmation_;
};

}  // namespace velmo
