/*
 * Wraps a drag-and-drop controller core in a QObject for QML. Each notification from the
 * controller's listener is re-emitted as sessionChanged. The read-only accessors turn the current
 * session's kind, phase, pointer and preview variant into Qt values, and return empty, zero or
 * fallback values when no session exists. An optional event filter on the whole application lets
 * Escape cancel a running drag.
 */
#include "velmo/task_workspace_qml/drag_drop_controller_object.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "string_lists.h"

namespace velmo {

DragDropControllerObject::DragDropControllerObject(QObject* parent) : QObject(parent) {
  // The listener handle is kept so the destructor can cancel it.
  listening_ = controller_.addListener([this](const auto&) { Q_EMIT sessionChanged(); });
}

DragDropControllerObject::~DragDropControllerObject() {
  // The filter exists only while escapeCancels_ is true, so it is removed only in that case,
  // matching setEscapeCancels.
  if (escapeCancels_) QCoreApplication::instance()->removeEventFilter(this);
  // Cancelled before the members are destroyed, so no session notification reaches this object
  // while it is being torn down.
  listening_.cancel();
}

QString DragDropControllerObject::kind() const {
  if (!controller_.session()) return {};
  switch (controller_.session()->kind()) {
    case DragKind::items: return QStringLiteral("items");
    case DragKind::section: return QStringLiteral("section");
    case DragKind::treeNode: return QStringLiteral("treeNode");
  }
  // Reached only if the kind falls outside the three listed cases; QML then sees an empty string.
  return {};
}

bool DragDropControllerObject::dropping() const {
  return controller_.session() && controller_.session()->phase() == DragPhase::dropping;
}

QPointF DragDropControllerObject::pointer() const {
  if (!controller_.session()) return {};
  auto p = controller_.session()->pointerGlobal();
  return {p.x, p.y};
}

QPointF DragDropControllerObject::previewOrigin() const {
  if (!controller_.session()) return {};
  // Over the sidebar the 60 px placeholder is centred on the pointer.
  auto p = sidebarMode() ? controller_.session()->pointerGlobal() - WorkspacePoint{30, 30}
                         : controller_.session()->previewOrigin();
  return {p.x, p.y};
}

bool DragDropControllerObject::sidebarMode() const {
  const auto& session = controller_.session();
  // Sidebar mode needs an item drag whose hover target is a sidebar target; section and tree-node
  // drags never use it.
  return session && session->kind() == DragKind::items && isSidebarHover(session->hoverTarget());
}

QStringList DragDropControllerObject::previewItemIds() const {
  if (!controller_.session()) return {};
  if (const auto* rows = std::get_if<DraggedRowsPreview>(&controller_.session()->preview())) {
    return toQStringList(rows->itemIds);
  }
  return {};
}

QString DragDropControllerObject::previewTitle() const {
  if (!controller_.session()) return {};
  if (const auto* section = std::get_if<DraggedSectionPreview>(&controller_.session()->preview())) {
    return QString::fromStdString(section->title);
  }
  return {};
}

int DragDropControllerObject::previewCount() const {
  if (!controller_.session()) return 0;
  // Only section previews carry a task count; row and tree-node previews report 0.
  if (const auto* section = std::get_if<DraggedSectionPreview>(&controller_.session()->preview())) {
    return section->taskCount;
  }
  return 0;
}

double DragDropControllerObject::previewWidth() const {
  if (!controller_.session()) return 0;
  if (const auto* rows = std::get_if<DraggedRowsPreview>(&controller_.session()->preview())) return rows->width;
  if (const auto* node = std::get_if<DraggedTreeNodePreview>(&controller_.session()->preview())) return node->width;
  // A preview that is neither rows nor a tree node, such as a section, gets a width of 400.
  return 400;
}

bool DragDropControllerObject::itemDragActive() const {
  return controller_.session() && controller_.session()->kind() == DragKind::items;
}

void DragDropControllerObject::setRowsPreviewDelegate(QQmlComponent* delegate) {
  if (rowsPreviewDelegate_ == delegate) return;
  rowsPreviewDelegate_ = delegate;
  Q_EMIT rowsPreviewDelegateChanged();
}

void DragDropControllerObject::setEscapeCancels(bool cancels) {
  // The early return on an unchanged value means the filter is never installed twice, and never
  // removed when it was not installed.
  if (cancels == escapeCancels_) return;
  escapeCancels_ = cancels;
  if (cancels) {
    QCoreApplication::instance()->installEventFilter(this);
  } else {
    QCoreApplication::instance()->removeEventFilter(this);
  }
  Q_EMIT escapeCancelsChanged();
}

// Sees every key of the application, whatever has the focus; takes Escape
// only while a drag runs, so Escape reaches the rest of the app otherwise.
bool DragDropControllerObject::eventFilter(QObject* watched, QEvent* event) {
  // Without a session every event passes straight on, so Escape reaches the rest of the app as
  // usual.
  if (event->type() == QEvent::KeyPress && controller_.session()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeat presses are ignored, so holding Escape cancels only once. Returning true
    // consumes the press.
    if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
      controller_.cancelActiveSessionFromHost();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velmo
