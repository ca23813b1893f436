#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "velmo/app_ui/kit/interaction_layers.h"

namespace velmo {

// QML face of the interaction layers (velmo/app_ui/kit/interaction_layers.h).
// An AppInteractionScope holds one InteractionCoordinator; each overlay makes
// an InteractionLayer on it and listens to `dismissed` and `escaped`.
class InteractionCoordinator : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit InteractionCoordinator(QObject* parent = nullptr);
  ~InteractionCoordinator() override;

  std::shared_ptr<kit::InteractionCoordinator> core() const { return core_; }
  // A window-wide Escape: closes the topmost surface, if any.
  Q_INVOKABLE bool escapeTopmost() { return core_->escapeTopmost(); }
  Q_INVOKABLE int activeCount() const { return static_cast<int>(core_->activeCount()); }

 private:
  std::shared_ptr<kit::InteractionCoordinator> core_;
};

class InteractionLayer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmo::InteractionCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY
                 coordinatorChanged)
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)
  // When set, Escape emits `escaped` instead of `dismissed`.
  Q_PROPERTY(bool handlesEscape MEMBER handlesEscape_)

 public:
  explicit InteractionLayer(QObject* parent = nullptr);
  ~InteractionLayer() override;

  InteractionCoordinator* coordinator() const { return coordinator_; }
  // A new coordinator: the old layer goes, a new one is registered and made
  // active when the old one was.
  void setCoordinator(InteractionCoordinator* coordinator);
  bool active() const { return layer_ && layer_->isActive(); }

  Q_INVOKABLE void activate();
  Q_INVOKABLE void deactivate();
  Q_INVOKABLE void escape();
  Q_INVOKABLE bool handleOutsideTap(int pointerId);
  Q_INVOKABLE bool hasActiveLayerAbove() const;
  Q_INVOKABLE bool handleEscapeAbove();

 Q_SIGNALS:
  void coordinatorChanged();
  void activeChanged();
  void dismissed();
  void escaped();

 private:
  void registerOn(InteractionCoordinator* coordinator);

  QPointer<InteractionCoordinator> coordinator_;
  // Used until a scope's coordinator is given.
  std::unique_ptr<InteractionCoordinator> privateCoordinator_;
  std::shared_ptr<kit::InteractionLayer> layer_;
  bool handlesEscape_ = false;
};

}  // namespace velmo
