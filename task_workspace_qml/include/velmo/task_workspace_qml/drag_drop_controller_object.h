#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlComponent>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "velmo/task_workspace/drag_drop_controller.h"

namespace velmo {

// The window's drag for QML: one controller, its session as properties that
// change together (`sessionChanged`) and, for the scope that hosts the
// preview, Escape cancelling a drag. Escape is consumed only during a drag.
class DragDropControllerObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(DragDropController)
  Q_PROPERTY(bool active READ active NOTIFY sessionChanged)
  Q_PROPERTY(QString kind READ kind NOTIFY sessionChanged)
  Q_PROPERTY(bool dropping READ dropping NOTIFY sessionChanged)
  Q_PROPERTY(QPointF pointer READ pointer NOTIFY sessionChanged)
  Q_PROPERTY(QPointF previewOrigin READ previewOrigin NOTIFY sessionChanged)
  Q_PROPERTY(bool sidebarMode READ sidebarMode NOTIFY sessionChanged)
  Q_PROPERTY(QStringList previewItemIds READ previewItemIds NOTIFY sessionChanged)
  Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY sessionChanged)
  Q_PROPERTY(int previewCount READ previewCount NOTIFY sessionChanged)
  Q_PROPERTY(double previewWidth READ previewWidth NOTIFY sessionChanged)
  Q_PROPERTY(bool itemDragActive READ itemDragActive NOTIFY sessionChanged)
  // Draws one dragged row in the preview; the list that starts an items drag
  // sets its own row delegate here.
  Q_PROPERTY(QQmlComponent* rowsPreviewDelegate READ rowsPreviewDelegate WRITE setRowsPreviewDelegate NOTIFY
                 rowsPreviewDelegateChanged)
  Q_PROPERTY(bool escapeCancels READ escapeCancels WRITE setEscapeCancels NOTIFY escapeCancelsChanged)

 public:
  explicit DragDropControllerObject(QObject* parent = nullptr);
  ~DragDropControllerObject() override;

  DragDropController& core() { return controller_; }
  const DragDropController& core() const { return controller_; }

  bool active() const { return controller_.session().has_value(); }
  QString kind() const;
  bool dropping() const;
  QPointF pointer() const;
  QPointF previewOrigin() const;
  bool sidebarMode() const;
  QStringList previewItemIds() const;
  QString previewTitle() const;
  int previewCount() const;
  double previewWidth() const;
  bool itemDragActive() const;
  QQmlComponent* rowsPreviewDelegate() const { return rowsPreviewDelegate_; }
  void setRowsPreviewDelegate(QQmlComponent* delegate);
  bool escapeCancels() const { return escapeCancels_; }
  void setEscapeCancels(bool cancels);

  Q_INVOKABLE void cancelActiveSessionFromHost() { controller_.cancelActiveSessionFromHost(); }

 Q_SIGNALS:
  void sessionChanged();
  void rowsPreviewDelegateChanged();
  void escapeCancelsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DragDropController controller_;
  Subscription listening_;
  QPointer<QQmlComponent> rowsPreviewDelegate_;
  bool escapeCancels_ = false;
};

}  // namespace velmo
