/*
 * Keeps a stack of active interaction layers. The coordinator holds raw pointers to active layers,
 * the most recent last, and each layer holds only a weak reference back, so calls made after the
 * coordinator is gone do nothing. Escape reaches the topmost layer. An outside tap dismisses only
 * the topmost layer, and each pointer id is accepted once until deferred work releases it, so one
 * tap closes one layer.
 */
#include "velmo/app_ui/kit/interaction_layers.h"

#include <algorithm>

namespace velmo::kit {

InteractionLayer::InteractionLayer(std::weak_ptr<InteractionCoordinator> coordinator, std::uint64_t groupId,
                                   Callback onDismiss, Callback onEscape)
    : coordinator_(std::move(coordinator)),
      groupId_(groupId),
      onDismiss_(std::move(onDismiss)),
      onEscape_(std::move(onEscape)) {}

void InteractionLayer::activate() {
  if (disposed_) return;
  active_ = true;
  // Activating an already active layer moves it to the top.
  if (auto coordinator = coordinator_.lock()) coordinator->activateLayer(this);
}

void InteractionLayer::deactivate() {
  if (disposed_) return;
  active_ = false;
  if (auto coordinator = coordinator_.lock()) coordinator->deactivateLayer(this);
}

void InteractionLayer::dispose() {
  if (disposed_) return;
  disposed_ = true;
  active_ = false;
  if (auto coordinator = coordinator_.lock()) coordinator->deactivateLayer(this);
}

void InteractionLayer::escape() {
  if (disposed_) return;
  // The escape callback wins, otherwise the dismiss callback runs; this applies to inactive layers
  // too.
  if (onEscape_) {
    onEscape_();
  } else if (onDismiss_) {
    onDismiss_();
  }
}

bool InteractionLayer::handleOutsideTap(int pointerId) {
  auto coordinator = coordinator_.lock();
  return coordinator && coordinator->dispatchOutside(this, pointerId);
}

std::shared_ptr<InteractionCoordinator> InteractionCoordinator::create(Defer defer) {
  // Creating the coordinator through shared_ptr is what makes weak_from_this valid for layers and
  // deferred work.
  return std::shared_ptr<InteractionCoordinator>(new InteractionCoordinator(std::move(defer)));
}

std::shared_ptr<InteractionLayer> InteractionCoordinator::registerLayer(InteractionLayer::Callback onDismiss,
                                                                        InteractionLayer::Callback onEscape) {
  // The coordinator keeps raw pointers to active layers: a layer leaves the
  // list when it is disposed, and the deleter disposes it.
  std::shared_ptr<InteractionLayer> layer(
      new InteractionLayer(weak_from_this(), nextGroupId_++, std::move(onDismiss), std::move(onEscape)),
      [](InteractionLayer* doomed) {
        doomed->dispose();
        delete doomed;
      });
  // A layer registered on a disposed coordinator starts disposed, so activating it does nothing.
  if (disposed_) {
    layer->disposed_ = true;
  }
  return layer;
}

void InteractionCoordinator::activateLayer(InteractionLayer* layer) {
  if (disposed_ || layer->disposed_) return;
  // Removing the layer first keeps it in the list once and places it on top.
  deactivateLayer(layer);
  layers_.push_back(layer);
}

void InteractionCoordinator::deactivateLayer(InteractionLayer* layer) { std::erase(layers_, layer); }

bool InteractionCoordinator::hasActiveLayerAbove(const InteractionLayer& layer) const {
  if (disposed_) return false;
  const auto found = std::find(layers_.begin(), layers_.end(), &layer);
  // True only when the layer is active and is not the last in the list.
  return found != layers_.end() && found + 1 != layers_.end();
}

bool InteractionCoordinator::handleEscapeAbove(const InteractionLayer& layer) {
  if (!hasActiveLayerAbove(layer)) return false;
  // Escapes the topmost layer, not the layer passed in.
  layers_.back()->escape();
  return true;
}

bool InteractionCoordinator::escapeTopmost() {
  if (disposed_ || layers_.empty()) return false;
  layers_.back()->escape();
  return true;
}

bool InteractionCoordinator::dispatchOutside(InteractionLayer* layer, int pointerId) {
  if (disposed_ || layer->disposed_) return false;
  if (layers_.empty() || layers_.back() != layer) return false;
  // A repeated pointer id is refused until the deferred erase runs. Without a defer function the
  // id is never released.
  if (!handledPointers_.insert(pointerId).second) return false;
  if (defer_) {
    defer_([weak = weak_from_this(), pointerId] {
      if (auto self = weak.lock()) self->handledPointers_.erase(pointerId);
    });
  }
  if (layer->onDismiss_) layer->onDismiss_();
  return true;
}

void InteractionCoordinator::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Later calls do nothing, and layers registered from now on start disposed.
  layers_.clear();
  handledPointers_.clear();
}

}  // namespace velmo::kit
