#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "velmo/task_list_pane/task_list_app_services.h"
#include "velmo/task_workspace_qml/item_list_model.h"

namespace velmo {

// The list pane for QML: opens the list named by `list` in the app's current
// context, drives `TaskListPaneController` with its states, and hands the
// view what it draws (sections for the item list, rows built on demand,
// the pane's status and texts). The view's item list model reports its
// selection, drags and activations here; keys the list leaves arrive
// through `handleKey`. Pickers and the info sheet are asked for with
// signals, so their views can open where the pane is.
class TaskListPaneModel : public QObject, private TaskListClipboard, private TaskListPanePickers {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString list READ list WRITE setList NOTIFY listChanged)
  Q_PROPERTY(velmo::ItemListModel* itemList READ itemList WRITE setItemList NOTIFY itemListChanged)
  Q_PROPERTY(bool branchVisible READ branchVisible WRITE setBranchVisible NOTIFY branchVisibleChanged)
  Q_PROPERTY(bool apple MEMBER apple_ NOTIFY listChanged)
  // "unavailable" (no account open or no such list), "loading", "error",
  // "empty", "filteredEmpty" or "ready".
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString emptyLabel READ emptyLabel NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(QStringList exitingItemIds READ exitingItemIds NOTIFY changed)
  Q_PROPERTY(QStringList enteringItemIds READ enteringItemIds NOTIFY changed)
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY changed)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
  Q_PROPERTY(bool dragEnabled READ dragEnabled NOTIFY changed)
  Q_PROPERTY(QString editingSectionId READ editingSectionId NOTIFY changed)
  Q_PROPERTY(bool canRenameSections READ canRenameSections NOTIFY changed)
  // The projects block: {id, title, areaName} per project, and whether it is open.
  Q_PROPERTY(QVariantList projects READ projects NOTIFY changed)
  Q_PROPERTY(bool projectsExpanded READ projectsExpanded NOTIFY changed)
  Q_PROPERTY(bool canDeleteSections READ canDeleteSections NOTIFY changed)

 public:
  explicit TaskListPaneModel(QObject* parent = nullptr);
  ~TaskListPaneModel() override;

  QString list() const { return list_; }
  void setList(const QString& list);
  ItemListModel* itemList() const { return itemList_; }
  void setItemList(ItemListModel* model);
  bool branchVisible() const { return branchVisible_; }
  void setBranchVisible(bool visible);

  QString status() const;
  QString title() const;
  QString emptyLabel() const;
  QString errorMessage() const;
  QVariantList sections() const { return sections_; }
  QStringList exitingItemIds() const { return exiting_; }
  QStringList enteringItemIds() const { return entering_; }
  int revision() const { return revision_; }
  bool readOnly() const;
  bool canCreate() const;
  bool dragEnabled() const;
  QString editingSectionId() const;
  bool canRenameSections() const;
  QVariantList projects() const;
  bool projectsExpanded() const;
  bool canDeleteSections() const;

  // A row's content: {id, title, completed, canceled, notes, tags,
  // hiddenTagCount, when, whenKind, deadline, deadlineTone, checklist,
  // repeating, attachments}; empty for an id the list does not show.
  Q_INVOKABLE QVariantMap row(const QString& taskId) const;
  Q_INVOKABLE void setCompleted(const QString& taskId, bool completed);
  Q_INVOKABLE bool handleKey(int key, int modifiers);
  // The row menu's entries as plain values: {key, label, icon, enabled,
  // destructive, trailing, separator, header, submenu}.
  Q_INVOKABLE QVariantList menuEntries(const QString& taskId) const;
  Q_INVOKABLE void runMenuEntry(const QString& taskId, const QString& key, qreal globalX, qreal globalY,
                                bool hasPosition);
  Q_INVOKABLE void paste();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void renameSection(const QString& sectionId, const QString& title);
  Q_INVOKABLE void setSectionEditing(const QString& sectionId, bool editing);
  Q_INVOKABLE void deleteSection(const QString& sectionId);
  Q_INVOKABLE void toggleProjects();
  // For the row tags picker's view: the targets' state of a tag name
  // ("applied", "partial" or "none"), their common names, and the writes.
  Q_INVOKABLE QString tagState(const QStringList& targetIds, const QString& tagName) const;
  Q_INVOKABLE QStringList selectedTagNames(const QStringList& targetIds) const;
  Q_INVOKABLE void toggleTag(const QStringList& targetIds, const QString& tagName);
  Q_INVOKABLE void clearTags(const QStringList& targetIds);
  Q_INVOKABLE void openProject(const QString& projectId);
  // Whether the section is one of a project's own (its header renames and deletes).
  Q_INVOKABLE bool isProjectSection(const QString& sectionId) const;

  // For tests and the app: the pane over a source made by the caller.
  void openSource(std::shared_ptr<TaskListAppContext> context, std::unique_ptr<TaskListPaneSource> source);
  TaskListPaneController* controller() const { return pane_.get(); }

 Q_SIGNALS:
  void listChanged();
  void itemListChanged();
  void branchVisibleChanged();
  void changed();
  // A picker for a task and its targets, at a window point or against the row.
  void pickerRequested(const QString& kind, const QString& taskId, const QStringList& targetTaskIds, qreal globalX,
                       qreal globalY, bool hasPosition);
  void infoRequested(const QString& taskId);
  void navigationRequested(const QString& location);

 private:
  // TaskListClipboard
  ClipboardText readText() override;
  // TaskListPanePickers
  void open(TaskListPickerKind kind, const Task& task, const std::vector<std::string>& targetTaskIds,
            const TaskListPaneAnchor& anchor) override;
  void showInfo(const Task& task) override;
  void navigate(const std::string& location) override;

  void reopen();
  void close();
  void refresh();
  void connectItemList();
  void raise(const TaskWorkspaceTaskListIntent& intent);

  QString list_;
  QPointer<ItemListModel> itemList_;
  ItemListController ownList_;  // until the view's list is given
  bool branchVisible_ = true;
  bool apple_ = false;
  std::shared_ptr<TaskListAppContext> context_;
  std::unique_ptr<TaskListPaneSource> source_;
  std::unique_ptr<TaskListPaneController> pane_;
  Subscription contextChanges_;
  Subscription tagsWatch_;
  QVariantList sections_;
  QStringList exiting_;
  QStringList entering_;
  int revision_ = 0;
  std::string localeName_;
};

}  // namespace velmo
