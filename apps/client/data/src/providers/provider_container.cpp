/*
 * Implements a lazily built, dependency-tracked cache of provider values. Each key maps to one
 * Element that holds a value or a caught error, its listeners, the elements it read and the
 * elements that read it. valueFor builds an element on first read and records the edge between
 * reader and read. A new value from setValue or setSelf goes through update and changed, which
 * notify the listeners and invalidate the dependents; a dependent rebuilds at once while something
 * holds it and is dropped otherwise. Auto-dispose elements are torn down and erased once unused,
 * and the destructor tears everything down newest first.
 */
#include "velmo/data/providers/provider_container.h"

#include <algorithm>

#include "velmo/base/errors.h"

namespace velmo {

// Cleanups are consumed by tearDown, in the order they were registered, each time the current
// value ends.
void ProviderRef::onDispose(std::function<void()> cleanup) { element_.cleanups.push_back(std::move(cleanup)); }

// A value set during the build is parked in pending and wins over what build returns. After the
// build it goes through update and notifies like any change.
void ProviderRef::setSelf(std::any value) {
  if (element_.building) {
    element_.pending = std::move(value);
  } else {
    container_.update(element_, std::move(value));
  }
}

ProviderContainer::ProviderContainer(std::vector<Override> overrides) {
  // A later override of the same key replaces an earlier one. elementFor consults this map only
  // when it first creates an element.
  for (auto& entry : overrides) overrides_.insert_or_assign(entry.definition->key, std::move(entry.definition));
}

ProviderContainer::~ProviderContainer() {
  // closing_ makes disposeIfUnused a no-op, so teardown cascades cannot erase elements while the
  // loop below still holds raw pointers to them.
  closing_ = true;
  // Latest built first: streams end before the repositories they read.
  std::vector<Element*> elements;
  for (auto& [key, element] : elements_) elements.push_back(element.get());
  std::sort(elements.begin(), elements.end(), [](Element* a, Element* b) { return a->buildOrder > b->buildOrder; });
  for (Element* element : elements) tearDown(*element);
}

// An entry that was torn down but not yet rebuilt counts as not held.
bool ProviderContainer::holds(const std::string& key) const {
  const auto found = elements_.find(key);
  return found != elements_.end() && found->second->built;
}

ProviderContainer::Element& ProviderContainer::elementFor(
    const std::shared_ptr<const detail::ProviderDefinition>& definition) {
  // The first sight of a key creates an empty slot. The unique_ptr keeps the Element's address
  // stable for the ref and for raw pointers across map rehashes.
  auto& slot = elements_[definition->key];
  if (!slot) {
    slot = std::make_unique<Element>();
    const auto replaced = overrides_.find(definition->key);
    slot->definition = replaced != overrides_.end() ? replaced->second : definition;
    slot->ref.reset(new ProviderRef(*this, *slot));
  }
  // The check runs against the stored definition, so an override must have the same type as the
  // provider it replaces.
  if (slot->definition->type != definition->type) {
    throw StateError("Two providers of different types share the name " + definition->key + ".");
  }
  return *slot;
}

const std::any& ProviderContainer::valueFor(const std::shared_ptr<const detail::ProviderDefinition>& definition,
                                            Element* dependent) {
  Element& element = elementFor(definition);
  // Reaching an element that is still building means the read came back around to it during its
  // own build.
  if (element.building) throw StateError("The provider " + definition->key + " depends on itself.");
  if (!element.built) build(element);
  // A null dependent is a read from outside the graph, which records no edge.
  if (dependent) {
    dependent->dependencies.emplace(element.definition->key, &element);
    element.dependents.emplace(dependent->definition->key, dependent);
  }
  if (element.error) {
    const auto error = element.error;
    // An outside read of a failed auto-dispose element drops that element, so the next read tries
    // the build again instead of replaying the cached error.
    if (!dependent) disposeIfUnused(element);
    std::rethrow_exception(error);
  }
  return element.value;
}

void ProviderContainer::build(Element& element) {
  element.building = true;
  element.pending.reset();
  element.error = nullptr;
  // buildOrder grows on every build, rebuilds included. The destructor relies on it to end later
  // builds first.
  element.buildOrder = nextBuildOrder_++;
  try {
    std::any value = element.definition->build(*element.ref);
    element.value = element.pending ? std::move(*element.pending) : std::move(value);
  } catch (...) {
    element.value.reset();
    element.error = std::current_exception();
  }
  element.pending.reset();
  element.building = false;
  // built is set even after a failure, so the error stays cached instead of triggering a rebuild
  // on every read.
  element.built = true;
}

Subscription ProviderContainer::addListener(const std::shared_ptr<const detail::ProviderDefinition>& definition,
                                            Listener listener) {
  Element& element = elementFor(definition);
  if (!element.built) build(element);
  const std::uint64_t id = nextListenerId_++;
  element.listeners.emplace(id, std::move(listener));
  // The callback looks the key up again because the element may have been erased by then. If the
  // key was recreated, its listener map lacks this id and the erase does nothing.
  return Subscription([this, key = definition->key, id] {
    const auto found = elements_.find(key);
    if (found == elements_.end()) return;
    found->second->listeners.erase(id);
    disposeIfUnused(*found->second);
  });
}

void ProviderContainer::setValue(const std::shared_ptr<const detail::ProviderDefinition>& definition, std::any value) {
  Element& element = elementFor(definition);
  if (!element.built) build(element);
  update(element, std::move(value));
}

// Unknown or unbuilt keys are ignored, since there is no value to replace.
void ProviderContainer::invalidateValue(const std::string& key) {
  const auto found = elements_.find(key);
  if (found != elements_.end() && found->second->built) invalidate(*found->second);
}

void ProviderContainer::update(Element& element, std::any value) {
  // An equal value is dropped without any notification. After an error, any value counts as a
  // change.
  if (!element.error && element.value.has_value() && element.definition->same(element.value, value)) return;
  element.value = std::move(value);
  element.error = nullptr;
  changed(element);
}

void ProviderContainer::changed(Element& element) {
  // The pin keeps disposeIfUnused from erasing this element while its callbacks run, for example
  // when a dependent's teardown releases it.
  ++element.pinned;
  const auto listeners = element.listeners;  // a listener may cancel itself
  for (const auto& [id, listener] : listeners) {
    if (!element.listeners.contains(id)) continue;
    // Each listener receives either a pointer to the value or the error, never both.
    listener(element.error ? nullptr : &element.value, element.error);
  }
  // The copy allows invalidate to change the real dependents map mid-loop. The contains check
  // skips dependents that dropped off meanwhile.
  const auto dependents = element.dependents;
  for (const auto& [key, dependent] : dependents) {
    if (element.dependents.contains(key)) invalidate(*dependent);
  }
  --element.pinned;
}

// A dependency changed: the element is built again now when someone holds
// it, else on its next read; an equal result changes nothing further.
void ProviderContainer::invalidate(Element& element) {
  std::optional<std::any> before;
  // The old value is copied before teardown so the rebuild can be compared with it. An earlier
  // error leaves nothing to compare, so any rebuild counts as changed.
  if (element.built && !element.error) before = element.value;
  tearDown(element);
  // With no one holding it, the element is not rebuilt. An auto-dispose element is erased; any
  // other stays as an unbuilt entry until its next read.
  if (element.listeners.empty() && element.dependents.empty()) {
    if (element.definition->autoDispose) elements_.erase(element.definition->key);
    return;
  }
  build(element);
  // For example, when the day string rebuilds to the same text, propagation stops here and nothing
  // further rebuilds.
  if (before && !element.error && element.definition->same(*before, element.value)) return;
  changed(element);
}

// Ends the element's current value: its cleanups run and it stops depending
// on what it watched, which may let those go.
void ProviderContainer::tearDown(Element& element) {
  // The lists are swapped out before the cleanups run, so a re-entrant teardown of the same
  // element finds them empty and runs nothing twice.
  auto cleanups = std::exchange(element.cleanups, {});
  for (auto& cleanup : cleanups) cleanup();
  auto dependencies = std::exchange(element.dependencies, {});
  element.built = false;
  element.value.reset();
  element.error = nullptr;
  // Leaving each dependency can release an auto-dispose dependency in turn, so teardowns cascade
  // up the graph.
  for (const auto& [key, dependency] : dependencies) {
    dependency->dependents.erase(element.definition->key);
    disposeIfUnused(*dependency);
  }
}

void ProviderContainer::disposeIfUnused(Element& element) {
  // An element is kept while it is auto-dispose-free, still held, mid-build or pinned during
  // change propagation.
  if (closing_ || !element.definition->autoDispose || !element.listeners.empty() || !element.dependents.empty() ||
      element.building || element.pinned > 0) {
    return;
  }
  // The key is copied because tearDown and erase destroy the element that owns the definition's
  // string.
  const std::string key = element.definition->key;
  tearDown(element);
  elements_.erase(key);
}

// Lets outside code drop an auto-dispose entry after a read that left no listener.
void ProviderContainer::releaseIfUnused(const std::string& key) {
  const auto found = elements_.find(key);
  if (found != elements_.end()) disposeIfUnused(*found->second);
}

}  // namespace velmo
