#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "velmo/task_workspace/item_tree_state.h"
#include "velmo/task_workspace/task_workspace_tree_model.h"

namespace velmo {

// The sidebar tree's rows for a ListView: the render list of an
// ItemTreeState over the areas and projects (nodes and the 24 px spacings
// between root blocks), with folding and the tree's keys.
class SidebarTreeModel : public QAbstractListModel, private ItemTreeViewPort {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the sidebar.")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    RowKindRole = Qt::UserRole + 1,  // "node" or "spacing"
    NodeIdRole,
    NodeKindRole,  // "area", "childArea" or "project"
    TitleRole,
    DepthRole,
    HasChildrenRole,
    ExpandedRole,
    CollapsingRole,
    RevealingRole,
    CompletedRole,
    TotalRole,
    SpacingRole,
  };

  SidebarTreeModel(Scheduler& scheduler, std::function<void(const TaskWorkspaceMoveIntent&)> onMove,
                   std::function<void(const std::string&)> onSelect, QObject* parent = nullptr);
  ~SidebarTreeModel() override;

  void setTree(const TaskWorkspaceTreeModel& tree);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return static_cast<int>(rows_.size()); }

  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void finishCollapsing(const QString& id);
  Q_INVOKABLE void setFocusedRow(const QString& id);
  // One of the tree's keys on the focused row; true when it was the tree's.
  Q_INVOKABLE bool handleKey(int key, int modifiers);

 Q_SIGNALS:
  void countChanged();
  void focusRequested(const QString& id);
  void contextMenuRequested(const QString& id);

 private:
  void afterFrame(std::function<void()> work) override;
  bool reducedMotion() const override;
  void rebuild() override;
  void focusRow(const std::string& id) override;
  std::optional<WorkspaceRect> rowRectGlobal(const std::string&) const override { return std::nullopt; }
  void hoverAgain() override {}

  ItemTreeInputs<TaskWorkspaceTreeNodePtr> inputsFor(const TaskWorkspaceTreeModel& tree);

  std::function<void(const TaskWorkspaceMoveIntent&)> onMove_;
  std::function<void(const std::string&)> onSelect_;
  TaskWorkspaceTreeModel tree_;
  std::vector<TreeRenderEntry<TaskWorkspaceTreeNodePtr>> rows_;
  std::unique_ptr<ItemTreeState<TaskWorkspaceTreeNodePtr>> state_;
};

}  // namespace velmo
