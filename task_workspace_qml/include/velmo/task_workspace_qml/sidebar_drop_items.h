/*
 * Declares the two QML elements for sidebar drops. A host item wraps a SidebarDropHost and is tied
 * to a DragDropControllerObject. Target items point at a host and describe themselves through a
 * SidebarDropTargetState held in a shared_ptr. Each target keeps its highlight and drag-active
 * flags in details_, and it reports a drop through the dropped signal with the row ids.
 */
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "velmo/task_workspace/sidebar_drop_host.h"
#include "velmo/task_workspace_qml/drag_drop_controller_object.h"

namespace velmo {

// A group of sidebar drop targets (the sidebar column, the week map),
// attached to the window's drag while it exists.
class SidebarDropHostItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(SidebarDropHost)
  Q_PROPERTY(velmo::DragDropControllerObject* controller READ controller WRITE setController NOTIFY controllerChanged)

 public:
  explicit SidebarDropHostItem(QQuickItem* parent = nullptr);
  DragDropControllerObject* controller() const { return controller_; }
  void setController(DragDropControllerObject* controller);
  // Returns a reference, so every caller works on the one SidebarDropHost this item owns rather
  // than on a copy.
  SidebarDropHost& host() { return host_; }

 Q_SIGNALS:
  void controllerChanged();

 private:
  // A QPointer, so it clears itself if the controller object is destroyed before this item.
  QPointer<DragDropControllerObject> controller_;
  SidebarDropHost host_;
};

// One place that takes dragged rows. `dropped` carries the rows; the page
// that made the target performs the move.
class SidebarDropTargetItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(SidebarDropTarget)
  Q_PROPERTY(velmo::SidebarDropHostItem* host READ host WRITE setHost NOTIFY hostChanged)
  Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY targetChanged)
  Q_PROPERTY(bool enabled READ targetEnabled WRITE setTargetEnabled NOTIFY targetChanged)
  Q_PROPERTY(bool isHighlighted READ isHighlighted NOTIFY detailsChanged)
  Q_PROPERTY(bool isItemDragActive READ isItemDragActive NOTIFY detailsChanged)

 public:
  explicit SidebarDropTargetItem(QQuickItem* parent = nullptr);
  ~SidebarDropTargetItem() override;

  SidebarDropHostItem* host() const { return host_; }
  void setHost(SidebarDropHostItem* host);
  // Both getters read straight from state_, so the values QML sees are whatever the shared state
  // holds at that moment.
  QString targetId() const { return QString::fromStdString(state_->id); }
  void setTargetId(const QString& id);
  bool targetEnabled() const { return state_->enabled; }
  void setTargetEnabled(bool enabled);
  bool isHighlighted() const { return details_.isHighlighted; }
  bool isItemDragActive() const { return details_.isItemDragActive; }

 Q_SIGNALS:
  void hostChanged();
  void targetChanged();
  void detailsChanged();
  void dropped(const QStringList& itemIds);

 private:
  void updateDetails();

  // A QPointer, so a target whose host item has been destroyed sees null here instead of a
  // dangling pointer.
  QPointer<SidebarDropHostItem> host_;
  QMetaObject::Connection sessionConnection_;
  // The state is created together with the item, so state_ is never null and the getters above
  // dereference it without a check. Because it is a shared_ptr, the state can also be held beyond
  // the item's own lifetime.
  std::shared_ptr<SidebarDropTargetState> state_ = std::make_shared<SidebarDropTargetState>();
  // The last details read for this target; isHighlighted and isItemDragActive report these and are
  // announced through detailsChanged.
  SidebarDropTargetDetails details_;
};

}  // namespace velmo
