/*
 * Parses the caption metrics the host sends and drives a desktop window over a method channel;
 * DefaultDesktopWindowAdapter needs no host and only updates its own fields and emits events. The
 * channel adapter sends commands through invokeMethodNow and caches bounds_ and metrics_, updating
 * them from successful replies and from host calls routed through handleHostEvent. Error replies
 * and malformed maps are passed to reportCaughtError, tagged with the method name, rather than
 * thrown to callers. Host calls become DesktopWindowStateEvent values on events_, and each metrics
 * update is also emitted on metricsChanges_.
 */
#include "velmo/app_core/desktop_window_adapter.h"

#include "velmo/app_core/caught_errors.h"
#include "velmo/base/errors.h"

namespace velmo {
namespace {

using Map = StandardValue::Map;

// A number entry of a host map; the fallback when absent or null; a FormatError
// when it holds another kind.
double numberEntry(const Map& map, const char* key, double fallback) {
  const auto found = map.find(key);
  if (found == map.end() || found->second.isNull()) return fallback;
  if (auto number = found->second.number()) return *number;
  throw FormatError(std::string("Expected a number for \"") + key + "\".");
}

// Only replies that are not values reach this function: an error gives its code, plus ": message"
// when there is one, and anything else gives the not-implemented text.
std::string describe(const MethodResponse& response) {
  if (const auto* error = std::get_if<MethodError>(&response)) {
    return error->code + (error->message ? ": " + *error->message : "");
  }
  return "No implementation found for the method.";
}

}  // namespace

// Absent or null entries keep defaults: insets 0, height 32, scale factor 1, and a
// default-constructed value for the flag and the layout. A wrong-typed entry throws FormatError,
// so one bad key rejects the whole map.
WindowCaptionMetrics WindowCaptionMetrics::fromMap(const Map& map) {
  WindowCaptionMetrics metrics;
  metrics.leftInset = numberEntry(map, "leftInset", 0);
  metrics.rightInset = numberEntry(map, "rightInset", 0);
  metrics.height = numberEntry(map, "height", 32);
  metrics.scaleFactor = numberEntry(map, "scaleFactor", 1);
  if (const auto found = map.find("isMaximized"); found != map.end() && !found->second.isNull()) {
    const auto* flag = found->second.get<bool>();
    if (!flag) throw FormatError("Expected a bool for \"isMaximized\".");
    metrics.isMaximized = *flag;
  }
  if (const auto found = map.find("decorationLayout"); found != map.end() && !found->second.isNull()) {
    const auto* text = found->second.get<std::string>();
    if (!text) throw FormatError("Expected a string for \"decorationLayout\".");
    metrics.decorationLayout = *text;
  }
  return metrics;
}

WindowCaptionMetrics WindowCaptionMetrics::withMaximized(bool maximized) const {
  WindowCaptionMetrics copy = *this;
  copy.isMaximized = maximized;
  return copy;
}

std::ostream& operator<<(std::ostream& out, const WindowCaptionMetrics& m) {
  out << "WindowCaptionMetrics(leftInset: " << m.leftInset << ", rightInset: " << m.rightInset
      << ", height: " << m.height << ", scaleFactor: " << m.scaleFactor
      << ", isMaximized: " << (m.isMaximized ? "true" : "false") << ", decorationLayout: ";
  if (m.decorationLayout) {
    out << *m.decorationLayout;
  } else {
    out << "null";
  }
  return out << ")";
}

std::string toString(DesktopWindowStateEvent event) {
  // Indexed by the enum's integer value, so this list must stay in the declaration order of
  // DesktopWindowStateEvent.
  static constexpr const char* names[] = {"resized",  "moved",  "minimized",     "maximized",
                                          "restored", "closed", "metricsChanged"};
  return std::string("DesktopWindowStateEvent.") + names[static_cast<int>(event)];
}

MethodChannelDesktopWindowAdapter::MethodChannelDesktopWindowAdapter(BinaryMessenger& messenger,
                                                                     WindowCaptionMetrics initial)
    : channel_(messenger, kDesktopWindowChannel), metrics_(std::move(initial)) {
  // Every host call is answered with an empty success, even when handleHostEvent ignores the
  // method. The handler captures this, which is why the destructor clears it.
  channel_.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
    handleHostEvent(call);
    result.success();
  });
}

// Cleared so that the channel keeps no handler pointing at a destroyed adapter.
MethodChannelDesktopWindowAdapter::~MethodChannelDesktopWindowAdapter() { channel_.setMethodCallHandler({}); }

std::optional<StandardValue> MethodChannelDesktopWindowAdapter::invokeOrNull(const std::string& method,
                                                                             const StandardValue& arguments) {
  const auto response = channel_.invokeMethodNow(method, arguments);
  if (!response) return std::nullopt;  // the host kept the call; nothing to wait for on this thread
  if (const auto* value = std::get_if<StandardValue>(&*response)) return *value;
  // An error or not-implemented reply is reported, tagged with the method name, and is read as no
  // value.
  reportCaughtError({describe(*response), "desktop-window-channel/" + method});
  return std::nullopt;
}

// Returns false only for an error or not-implemented reply. A missing immediate reply counts as
// success, so callers update their cached state without a confirmation.
bool MethodChannelDesktopWindowAdapter::invoke(const std::string& method, const StandardValue& arguments) {
  const auto response = channel_.invokeMethodNow(method, arguments);
  if (response && !std::holds_alternative<StandardValue>(*response)) {
    reportCaughtError({describe(*response), "desktop-window-channel/" + method});
    return false;
  }
  return true;
}

void MethodChannelDesktopWindowAdapter::setMinimumSize(double width, double height) {
  invokeOrNull("setMinimumSize", Map{{"width", width}, {"height", height}});
}

void MethodChannelDesktopWindowAdapter::setSize(double width, double height) {
  // The cached size changes unless invoke saw a failing reply, so a later getBounds that gets no
  // host answer returns these values.
  if (invoke("setSize", Map{{"width", width}, {"height", height}})) {
    bounds_.width = width;
    bounds_.height = height;
  }
}

void MethodChannelDesktopWindowAdapter::setPosition(double x, double y) {
  if (invoke("setPosition", Map{{"x", x}, {"y", y}})) {
    bounds_.left = x;
    bounds_.top = y;
  }
}

void MethodChannelDesktopWindowAdapter::center() { invokeOrNull("center"); }
void MethodChannelDesktopWindowAdapter::show() { invokeOrNull("show"); }
void MethodChannelDesktopWindowAdapter::maximize() { invokeOrNull("maximize"); }
void MethodChannelDesktopWindowAdapter::toggleMaximize() { invokeOrNull("toggleMaximize"); }
void MethodChannelDesktopWindowAdapter::startDragging() { invokeOrNull("startDragging"); }
bool MethodChannelDesktopWindowAdapter::close() { return invoke("close"); }

// Returns the cached bounds_ when the read fails or the host has not answered; a successful
// readBounds has already refreshed bounds_.
WindowBounds MethodChannelDesktopWindowAdapter::getBounds() {
  (void)readBounds();
  return bounds_;
}

// Missing or null keys read as 0. A reply that is not a map, or any key that is not a number, is
// reported and returns nullopt, and bounds_ stays untouched because the assignment never runs.
std::optional<WindowBounds> MethodChannelDesktopWindowAdapter::readBounds() {
  const auto reply = invokeOrNull("getBounds");
  if (!reply) return std::nullopt;
  const auto* map = reply->get<Map>();
  try {
    if (!map) throw FormatError("Expected a map of bounds.");
    // The host keys x and y become left and top.
    bounds_ = WindowBounds{numberEntry(*map, "x", 0), numberEntry(*map, "y", 0), numberEntry(*map, "width", 0),
                           numberEntry(*map, "height", 0)};
  } catch (const FormatError& error) {
    reportCaughtError({error.what(), "desktop-window-channel/getBounds"});
    return std::nullopt;
  }
  return bounds_;
}

// isMaximized_ is updated before metricsChanges_ emits, so subscribers read a consistent adapter.
void MethodChannelDesktopWindowAdapter::setMetrics(const WindowCaptionMetrics& metrics) {
  metrics_ = metrics;
  isMaximized_ = metrics.isMaximized;
  metricsChanges_.emit(metrics_);
}

// Absent keys keep the cached value, unlike readBounds, which defaults them to 0. For example, an
// event carrying only width 800 and height 600 leaves left and top as they were. An argument that
// is not a map is ignored without a report.
void MethodChannelDesktopWindowAdapter::updateBounds(const StandardValue& argument) {
  const auto* map = argument.get<Map>();
  if (!map) return;
  try {
    bounds_ = WindowBounds{numberEntry(*map, "x", bounds_.left), numberEntry(*map, "y", bounds_.top),
                           numberEntry(*map, "width", bounds_.width), numberEntry(*map, "height", bounds_.height)};
  } catch (const FormatError& error) {
    reportCaughtError({error.what(), "desktop-window-channel/event"});
  }
}

// Method names not listed here are ignored, and the constructor's handler still acknowledges the
// call.
void MethodChannelDesktopWindowAdapter::handleHostEvent(const MethodCall& call) {
  const std::string& name = call.method;
  if (name == "onWindowMetricsChanged") {
    const auto* map = call.arguments.get<Map>();
    if (!map) return;
    WindowCaptionMetrics metrics;
    try {
      metrics = WindowCaptionMetrics::fromMap(*map);
    } catch (const FormatError& error) {
      reportCaughtError({error.what(), "desktop-window-channel/onWindowMetricsChanged"});
      return;
    }
    // Metrics equal to the cached ones emit nothing, so repeated host notifications do not reach
    // listeners.
    if (metrics == metrics_) return;
    setMetrics(metrics);
    events_.emit(DesktopWindowStateEvent::metricsChanged);
  } else if (name == "onWindowMaximized" || name == "onWindowRestored") {
    const bool maximized = name == "onWindowMaximized";
    // Only the maximized flag changes. setMetrics still emits on metricsChanges_, while events_
    // receives maximized or restored rather than metricsChanged.
    setMetrics(metrics_.withMaximized(maximized));
    events_.emit(maximized ? DesktopWindowStateEvent::maximized : DesktopWindowStateEvent::restored);
  } else if (name == "onWindowMinimized") {
    events_.emit(DesktopWindowStateEvent::minimized);
  } else if (name == "onWindowResized" || name == "onWindowMoved" || name == "onWindowClosed") {
    // Bounds are updated before the event is emitted, so listeners read the new values.
    updateBounds(call.arguments);
    events_.emit(name == "onWindowResized" ? DesktopWindowStateEvent::resized
                 : name == "onWindowMoved" ? DesktopWindowStateEvent::moved
                                           : DesktopWindowStateEvent::closed);
  }
}

// Records the size locally and emits resized; no host is involved.
void DefaultDesktopWindowAdapter::setSize(double width, double height) {
  bounds_.width = width;
  bounds_.height = height;
  updateWindowState(DesktopWindowStateEvent::resized);
}

void DefaultDesktopWindowAdapter::setPosition(double x, double y) {
  bounds_.left = x;
  bounds_.top = y;
  updateWindowState(DesktopWindowStateEvent::moved);
}

void DefaultDesktopWindowAdapter::toggleMaximize() {
  const bool maximized = !isMaximized_;
  // Flips the stored flag and emits maximized or restored to match the new value.
  updateWindowState(maximized ? DesktopWindowStateEvent::maximized : DesktopWindowStateEvent::restored, maximized);
}

bool DefaultDesktopWindowAdapter::close() {
  updateWindowState(DesktopWindowStateEvent::closed);
  // Always reports success, because nothing here can refuse the close.
  return true;
}

void DefaultDesktopWindowAdapter::updateWindowState(DesktopWindowStateEvent event, std::optional<bool> maximized) {
  // An empty optional leaves the maximized flag unchanged.
  if (maximized) isMaximized_ = *maximized;
  events_.emit(event);
}

}  // namespace velmo
