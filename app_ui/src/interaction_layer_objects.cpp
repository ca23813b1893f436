/*
 * Wraps the kit coordinator and layer for Qt. The coordinator's defer hook posts work to the event
 * loop through a zero-delay timer. Each layer always holds a core layer: it registers on a private
 * coordinator until one is assigned, and it re-registers whenever the coordinator changes. Core
 * callbacks become the dismissed or escaped signals.
 */
#include "velmo/app_ui/interaction_layer_objects.h"

#include <QTimer>

namespace velmo {

InteractionCoordinator::InteractionCoordinator(QObject* parent)
    : QObject(parent),
      core_(kit::InteractionCoordinator::create(
          [](std::function<void()> work) { QTimer::singleShot(0, std::move(work)); })) {}

// The core is shared, so disposing it here empties its layer list and pointer set even if
// something else still holds it.
InteractionCoordinator::~InteractionCoordinator() { core_->dispose(); }

InteractionLayer::InteractionLayer(QObject* parent)
    : QObject(parent), privateCoordinator_(std::make_unique<InteractionCoordinator>()) {
  registerOn(privateCoordinator_.get());
}

InteractionLayer::~InteractionLayer() {
  if (layer_) layer_->dispose();
}

void InteractionLayer::registerOn(InteractionCoordinator* coordinator) {
  // A disposed layer does not count as active, so only a live, active layer is reactivated on the
  // new coordinator.
  const bool wasActive = layer_ && layer_->isActive() && !layer_->isDisposed();
  if (layer_) layer_->dispose();
  layer_ = coordinator->core()->registerLayer([this] { Q_EMIT dismissed(); },
                                              [this] { Q_EMIT(handlesEscape_ ? escaped() : dismissed()); });
  if (wasActive) layer_->activate();
}

void InteractionLayer::setCoordinator(InteractionCoordinator* coordinator) {
  if (coordinator == coordinator_) return;
  coordinator_ = coordinator;
  registerOn(coordinator ? coordinator : privateCoordinator_.get());
  Q_EMIT coordinatorChanged();
}

void InteractionLayer::activate() {
  layer_->activate();
  Q_EMIT activeChanged();
}

void InteractionLayer::deactivate() {
  layer_->deactivate();
  Q_EMIT activeChanged();
}

void InteractionLayer::escape() { layer_->escape(); }

bool InteractionLayer::handleOutsideTap(int pointerId) { return layer_->handleOutsideTap(pointerId); }

bool InteractionLayer::hasActiveLayerAbove() const {
  // A null coordinator_ means the layer is registered on the private coordinator.
  auto core = coordinator_ ? coordinator_->core() : privateCoordinator_->core();
  return core->hasActiveLayerAbove(*layer_);
}

bool InteractionLayer::handleEscapeAbove() {
  auto core = coordinator_ ? coordinator_->core() : privateCoordinator_->core();
  return core->handleEscapeAbove(*layer_);
}

}  // namespace velmo
