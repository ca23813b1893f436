#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/data/providers/async_value.h"

namespace velmo {

class ProviderContainer;
class ProviderRef;

namespace detail {

// What a provider is, whatever its value type: the text that identifies it,
// how its value is built and whether it is dropped once nobody holds it.
struct ProviderDefinition {
  std::string key;  // "taskRepositoryProvider", "projectTasksStreamProvider(42)"
  std::type_index type;
  bool autoDispose = false;
  std::function<std::any(ProviderRef&)> build;
  // Whether two values are the same, so a rebuild to an equal value changes nothing.
  std::function<bool(const std::any&, const std::any&)> same;
};

template <class T>
bool sameValue(const std::any& a, const std::any& b) {
  if constexpr (std::equality_comparable<T>) {
    return std::any_cast<const T&>(a) == std::any_cast<const T&>(b);
  } else {
    return false;
  }
}

}  // namespace detail

// A provider of one value of type T per container: built on first use,
// cached, rebuilt when a provider it watches changes. Two providers are the
// same provider when their keys (text forms) and value types are equal.
template <class T>
class Provider {
 public:
  using Body = std::function<T(ProviderRef&)>;

  Provider(std::string key, Body body, bool autoDispose = false)
      : definition_(std::make_shared<detail::ProviderDefinition>(detail::ProviderDefinition{
            std::move(key), typeid(T), autoDispose,
            [body = std::move(body)](ProviderRef& ref) { return std::any(body(ref)); }, &detail::sameValue<T>})) {}

  const std::string& name() const { return definition_->key; }
  bool autoDispose() const { return definition_->autoDispose; }
  bool operator==(const Provider& other) const { return name() == other.name(); }

  // The same provider with another way to build its value.
  Provider withBody(Body body) const { return Provider(name(), std::move(body), autoDispose()); }
  // The same provider holding a fixed value.
  Provider withValue(T value) const {
    return withBody([value = std::move(value)](ProviderRef&) { return value; });
  }

  const std::shared_ptr<const detail::ProviderDefinition>& definition() const { return definition_; }

 private:
  std::shared_ptr<const detail::ProviderDefinition> definition_;
};

// The text an argument adds to a family member's name.
inline std::string providerArgumentText(const std::string& argument) { return argument; }
template <class E>
  requires std::is_enum_v<E>
std::string providerArgumentText(E value) {
  return std::string(enumName(value));
}

// A provider per argument: members with equal arguments are one provider,
// named after the family: "areaContentTasksStreamProvider(<area id>)".
template <class T, class Arg>
class ProviderFamily {
 public:
  ProviderFamily(std::string name, std::function<Provider<T>(std::string key, const Arg&)> member)
      : name_(std::move(name)), member_(std::move(member)) {}

  Provider<T> operator()(const Arg& argument) const {
    return member_(name_ + "(" + providerArgumentText(argument) + ")", argument);
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::function<Provider<T>(std::string, const Arg&)> member_;
};

// What a provider's body may do: watch other providers (and be rebuilt when
// they change), read them once, set its own value later (streams) and clean
// up when it is dropped or rebuilt.
class ProviderRef {
 public:
  template <class T>
  T watch(const Provider<T>& provider);
  template <class T>
  T read(const Provider<T>& provider);
  void onDispose(std::function<void()> cleanup);
  // A later value of this provider; its listeners and dependents hear of it.
  void setSelf(std::any value);
  ProviderContainer& container() { return container_; }

 private:
  friend class ProviderContainer;
  struct Element;
  ProviderRef(ProviderContainer& container, Element& element) : container_(container), element_(element) {}

  ProviderContainer& container_;
  Element& element_;
};

// The one container of long-lived objects: caches each provider's value,
// tracks which provider watches which, rebuilds dependents after a change and
// drops an auto-dispose provider as soon as no listener and no dependent
// holds it. Used from the application thread only.
class ProviderContainer {
 public:
  // Overrides replace a provider's body, for start-up values and tests.
  struct Override {
    std::shared_ptr<const detail::ProviderDefinition> definition;
  };
  template <class T>
  static Override overrideWith(const Provider<T>& replacement) {
    return Override{replacement.definition()};
  }

  explicit ProviderContainer(std::vector<Override> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  // The value, built when needed; throws the error its body threw.
  template <class T>
  T read(const Provider<T>& provider) {
    T value = std::any_cast<T>(valueFor(provider.definition(), nullptr));
    releaseIfUnused(provider.name());
    return value;
  }

  // Holds the provider alive and hears of each new value (or build error).
  template <class T>
  Subscription listen(const Provider<T>& provider, std::function<void(const T&)> onValue,
                      std::function<void(std::exception_ptr)> onError = {}) {
    return addListener(provider.definition(), [onValue = std::move(onValue), onError = std::move(onError)](
                                                  const std::any* value, std::exception_ptr error) {
      if (value && onValue) onValue(std::any_cast<const T&>(*value));
      if (error && onError) onError(error);
    });
  }

  // Replaces the value of a provider that holds state (the current day, the
  // open account); its dependents are rebuilt.
  template <class T>
  void set(const Provider<T>& provider, T value) {
    setValue(provider.definition(), std::any(std::move(value)));
  }

  // Throws the provider's value away: built again at once when someone holds
  // it (a stream subscribes anew), else on its next read ("Try again").
  template <class T>
  void invalidate(const Provider<T>& provider) {
    invalidateValue(provider.name());
  }

  // Whether the provider currently has a built value in this container.
  bool holds(const std::string& key) const;

  // Alive exactly as long as the container: what outlives it can tell.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  friend class ProviderRef;
  using Element = ProviderRef::Element;
  using Listener = std::function<void(const std::any*, std::exception_ptr)>;

  Element& elementFor(const std::shared_ptr<const detail::ProviderDefinition>& definition);
  const std::any& valueFor(const std::shared_ptr<const detail::ProviderDefinition>& definition, Element* dependent);
  Subscription addListener(const std::shared_ptr<const detail::ProviderDefinition>& definition, Listener listener);
  void setValue(const std::shared_ptr<const detail::ProviderDefinition>& definition, std::any value);
  void invalidateValue(const std::string& key);

  void build(Element& element);
  void update(Element& element, std::any value);
  void changed(Element& element);
  void invalidate(Element& element);
  void tearDown(Element& element);
  void disposeIfUnused(Element& element);
  void releaseIfUnused(const std::string& key);

  std::map<std::string, std::shared_ptr<const detail::ProviderDefinition>> overrides_;
  std::map<std::string, std::unique_ptr<Element>> elements_;
  std::uint64_t nextListenerId_ = 1;
  std::uint64_t nextBuildOrder_ = 1;
  bool closing_ = false;
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

struct ProviderRef::Element {
  std::shared_ptr<const detail::ProviderDefinition> definition;
  std::any value;
  std::exception_ptr error;
  bool built = false;
  bool building = false;
  int pinned = 0;  // while its change is being passed on, it is not dropped
  std::optional<std::any> pending;  // set by the body itself while it builds
  std::uint64_t buildOrder = 0;
  std::map<std::string, Element*> dependencies;
  std::map<std::string, Element*> dependents;
  std::map<std::uint64_t, ProviderContainer::Listener> listeners;
  std::vector<std::function<void()>> cleanups;
  // The body's handle, alive as long as the element: a stream keeps it.
  std::unique_ptr<ProviderRef> ref;
};

template <class T>
T ProviderRef::watch(const Provider<T>& provider) {
  return std::any_cast<T>(container_.valueFor(provider.definition(), &element_));
}

template <class T>
T ProviderRef::read(const Provider<T>& provider) {
  return container_.read(provider);
}

// A provider whose body gives a stream: its value is the stream's latest
// state, from loading to a value or an error, and it keeps listening. The ref
// belongs to the provider's element and outlives the subscription.
template <class T>
class StreamProvider {
 public:
  using Body = std::function<Observable<T>(ProviderRef&)>;

  static Provider<AsyncValue<T>> make(std::string key, Body body, bool autoDispose = false) {
    return Provider<AsyncValue<T>>(
        std::move(key),
        [body = std::move(body)](ProviderRef& ref) -> AsyncValue<T> {
          try {
            auto subscription = std::make_shared<Subscription>(body(ref).subscribe(
                [&ref](const T& value) { ref.setSelf(AsyncValue<T>(AsyncData<T>{value})); },
                [&ref](std::exception_ptr error) { ref.setSelf(AsyncValue<T>(AsyncError{error})); }));
            ref.onDispose([subscription] { subscription->cancel(); });
          } catch (...) {
            return AsyncError{std::current_exception()};
          }
          return AsyncLoading{};
        },
        autoDispose);
  }
};

}  // namespace velmo
