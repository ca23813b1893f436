/*
 * Connects sidebar QML items to drag-and-drop. SidebarDropHostItem attaches its host to a
 * controller's core, and each SidebarDropTargetItem registers its state_ with a host, which can
 * then ask for the item's scene rectangle and hand it drops. Targets follow their host's
 * controller and recompute details_ whenever the drag session changes.
 */
#include "velmo/task_workspace_qml/sidebar_drop_items.h"

namespace velmo {
namespace {

// An item that is missing, windowless, hidden or of zero size gives no rectangle. Otherwise the
// result is the scene position of its top-left corner with its own width and height.
std::optional<WorkspaceRect> sceneRect(const QQuickItem* item) {
  if (!item || !item->window() || !item->isVisible() || item->width() <= 0 || item->height() <= 0) {
    return std::nullopt;
  }
  const auto topLeft = item->mapToScene({0, 0});
  return WorkspaceRect{topLeft.x(), topLeft.y(), item->width(), item->height()};
}

}  // namespace

SidebarDropHostItem::SidebarDropHostItem(QQuickItem* parent)
    : QQuickItem(parent), host_([this] { return sceneRect(this); }) {}

void SidebarDropHostItem::setController(DragDropControllerObject* controller) {
  if (controller == controller_) return;
  controller_ = controller;
  host_.attachTo(controller ? &controller->core() : nullptr);
  Q_EMIT controllerChanged();
}

SidebarDropTargetItem::SidebarDropTargetItem(QQuickItem* parent) : QQuickItem(parent) {
  state_->bounds = [this] { return sceneRect(this); };
  state_->onDrop = [this](const SidebarDropOperation& operation) {
    QStringList ids;
    for (const auto& id : operation.itemIds) ids.append(QString::fromStdString(id));
    Q_EMIT dropped(ids);
    // The page's write reports its own outcome; the drag only needs a taker.
    auto outcome = std::make_shared<PendingDropOutcome>();
    outcome->settle(true);
    return outcome;
  };
}

// Unregisters from the host and clears the callbacks, which capture this, so nothing can call them
// through state_ once the item is gone.
SidebarDropTargetItem::~SidebarDropTargetItem() {
  if (host_) host_->host().unregisterTarget(state_);
  state_->bounds = nullptr;
  state_->onDrop = nullptr;
}

void SidebarDropTargetItem::setHost(SidebarDropHostItem* host) {
  if (host == host_) return;
  if (host_) host_->host().unregisterTarget(state_);
  disconnect(sessionConnection_);
  host_ = host;
  if (host_) {
    host_->host().registerTarget(state_);
    // Rewires sessionChanged to the host's current controller each time that controller changes,
    // then recomputes the details at once.
    auto follow = [this] {
      disconnect(sessionConnection_);
      if (host_ && host_->controller()) {
        sessionConnection_ = connect(host_->controller(), &DragDropControllerObject::sessionChanged, this,
                                     &SidebarDropTargetItem::updateDetails);
      }
      updateDetails();
    };
    connect(host_, &SidebarDropHostItem::controllerChanged, this, follow);
    follow();
  }
  Q_EMIT hostChanged();
}

void SidebarDropTargetItem::setTargetId(const QString& id) {
  state_->id = id.toStdString();
  updateDetails();
  Q_EMIT targetChanged();
}

void SidebarDropTargetItem::setTargetEnabled(bool enabled) {
  state_->enabled = enabled;
  updateDetails();
  Q_EMIT targetChanged();
}

void SidebarDropTargetItem::updateDetails() {
  const auto* controller = host_ ? host_->controller() : nullptr;
  auto details = controller ? sidebarDropTargetDetails(controller->core().session(),
                                                       state_->id, state_->enabled)
                            : SidebarDropTargetDetails{};
  // Equal details emit nothing, so session updates that don't touch this target don't repaint it.
  if (details == details_) return;
  details_ = details;
  Q_EMIT detailsChanged();
}

}  // namespace velmo
