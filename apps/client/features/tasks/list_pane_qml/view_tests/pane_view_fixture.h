#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

#include "velmo/app_core/qt_scheduler.h"
#include "velmo/base/storage_facade.h"
#include "velmo/base/worker_thread.h"
#include "velmo/task_list_pane/task_list_app_services.h"

namespace velmo {

// The app's side of the list pages for the view tests: a real database on
// `:memory:` behind the facade (storage work runs inline), the undo
// service, toasts that are remembered, a fixed day and clock. QML reaches
// it as `fixture`.
class PaneViewFixture : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList toastTitles READ toastTitles NOTIFY toastsChanged)

 public:
  explicit PaneViewFixture(QObject* parent = nullptr);
  ~PaneViewFixture() override;

  // A fresh empty database; open panes read it again.
  Q_INVOKABLE void reset();
  // An Inbox task; "when" is "", "today", "evening", "someday" or a date
  // "YYYY-MM-DD"; "deadline" is "" or a date. Gives its id.
  Q_INVOKABLE QString addTask(const QString& title, const QString& when = {}, const QString& deadline = {},
                              const QStringList& tags = {});
  Q_INVOKABLE QString addProject(const QString& title);
  Q_INVOKABLE QString status(const QString& taskId);
  Q_INVOKABLE QStringList inboxTitles();
  Q_INVOKABLE void undo();
  Q_INVOKABLE void setHideRightAway(bool hide) { hideRightAway_ = hide; }
  Q_INVOKABLE void pressToast(const QString& title);
  Q_INVOKABLE void setClipboardText(const QString& text);
  Q_INVOKABLE void clearClipboard();
  QStringList toastTitles() const;

 Q_SIGNALS:
  void toastsChanged();

 private:
  class Toasts;
  void open();

  InlineScheduler storageThread_;
  InlineScheduler uiThread_;
  QtScheduler timers_;
  std::unique_ptr<StorageFacade<LocalDataCore>> facade_;
  std::shared_ptr<Toasts> toasts_;
  std::shared_ptr<AppUndoHistory> history_;
  std::shared_ptr<UndoCommands> commands_;
  bool hideRightAway_ = true;
};

}  // namespace velmo
