#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "velmo/base/observable.h"
#include "velmo/channels/binary_messenger.h"
#include "velmo/channels/method_channel.h"

namespace velmo {

// The window channel's name.
inline constexpr const char* kDesktopWindowChannel = "com.dorvex.velmotasks/window";

// The window's frame in the channel's screen coordinates (see
// docs/architecture.md): left edge, bottom edge, width and height. The library
// never converts them; it stores what it reads and writes back what it stored.
struct WindowBounds {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// The title-bar strip the content lies under.
struct WindowCaptionMetrics {
  double leftInset = 0;
  double rightInset = 0;
  double height = 32;
  double scaleFactor = 1;
  bool isMaximized = false;
  std::optional<std::string> decorationLayout;

  // From a host map: numbers of either kind, absent or null entries taking
  // their defaults. An entry of the wrong kind throws FormatError.
  static WindowCaptionMetrics fromMap(const StandardValue::Map& map);
  WindowCaptionMetrics withMaximized(bool maximized) const;

  friend bool operator==(const WindowCaptionMetrics&, const WindowCaptionMetrics&) = default;
};
std::ostream& operator<<(std::ostream& out, const WindowCaptionMetrics& metrics);

enum class DesktopWindowStateEvent { resized, moved, minimized, maximized, restored, closed, metricsChanged };
std::string toString(DesktopWindowStateEvent event);

// The library's one handle on the application window. Calls never fail towards
// their callers: a failure is reported and absorbed.
class DesktopWindowAdapter {
 public:
  virtual ~DesktopWindowAdapter() = default;

  virtual const WindowCaptionMetrics& captionMetrics() const = 0;
  // Each new caption metrics.
  virtual Observable<WindowCaptionMetrics> captionMetricsChanges() const = 0;
  virtual Observable<DesktopWindowStateEvent> onWindowStateChanged() const = 0;
  // The zoom state as last learned from the host.
  virtual bool isMaximized() const = 0;

  virtual void setMinimumSize(double width, double height) = 0;
  virtual void setSize(double width, double height) = 0;
  virtual void setPosition(double x, double y) = 0;
  virtual void center() = 0;
  virtual void show() = 0;
  virtual void maximize() = 0;
  virtual void toggleMaximize() = 0;
  virtual void startDragging() = 0;
  virtual bool close() = 0;
  virtual WindowBounds getBounds() = 0;
  // The bounds the window reports now; none when it could not say (getBounds
  // then gives the last ones known).
  virtual std::optional<WindowBounds> readBounds() { return getBounds(); }
};

// The adapter over the window channel; host events arrive on the same channel.
class MethodChannelDesktopWindowAdapter final : public DesktopWindowAdapter {
 public:
  explicit MethodChannelDesktopWindowAdapter(BinaryMessenger& messenger, WindowCaptionMetrics initial = {});
  ~MethodChannelDesktopWindowAdapter() override;

  const WindowCaptionMetrics& captionMetrics() const override { return metrics_; }
  Observable<WindowCaptionMetrics> captionMetricsChanges() const override { return metricsChanges_.observable(); }
  Observable<DesktopWindowStateEvent> onWindowStateChanged() const override { return events_.observable(); }
  bool isMaximized() const override { return isMaximized_; }

  void setMinimumSize(double width, double height) override;
  void setSize(double width, double height) override;
  void setPosition(double x, double y) override;
  void center() override;
  void show() override;
  void maximize() override;
  void toggleMaximize() override;
  void startDragging() override;
  bool close() override;
  WindowBounds getBounds() override;
  std::optional<WindowBounds> readBounds() override;

  const WindowBounds& cachedBounds() const { return bounds_; }

 private:
  // Sends the call; a failure is reported with the method's name and yields nothing.
  std::optional<StandardValue> invokeOrNull(const std::string& method, const StandardValue& arguments = {});
  // Sends the call ignoring its reply; false when it failed.
  bool invoke(const std::string& method, const StandardValue& arguments = {});
  void handleHostEvent(const MethodCall& call);
  void setMetrics(const WindowCaptionMetrics& metrics);
  void updateBounds(const StandardValue& argument);

  MethodChannel channel_;
  WindowCaptionMetrics metrics_;
  Subject<WindowCaptionMetrics> metricsChanges_;
  Subject<DesktopWindowStateEvent> events_;
  bool isMaximized_ = false;
  WindowBounds bounds_;
};

// The in-memory window, for runs without a host window.
class DefaultDesktopWindowAdapter final : public DesktopWindowAdapter {
 public:
  const WindowCaptionMetrics& captionMetrics() const override { return metrics_; }
  Observable<WindowCaptionMetrics> captionMetricsChanges() const override { return metricsChanges_.observable(); }
  Observable<DesktopWindowStateEvent> onWindowStateChanged() const override { return events_.observable(); }
  bool isMaximized() const override { return isMaximized_; }

  void setMinimumSize(double, double) override {}
  void setSize(double width, double height) override;
  void setPosition(double x, double y) override;
  void center() override { updateWindowState(DesktopWindowStateEvent::moved); }
  void show() override {}
  void maximize() override { updateWindowState(DesktopWindowStateEvent::maximized, true); }
  void toggleMaximize() override;
  void startDragging() override {}
  bool close() override;
  WindowBounds getBounds() override { return bounds_; }

  void updateWindowState(DesktopWindowStateEvent event, std::optional<bool> maximized = std::nullopt);

 private:
  WindowCaptionMetrics metrics_;
  Subject<WindowCaptionMetrics> metricsChanges_;
  Subject<DesktopWindowStateEvent> events_;
  bool isMaximized_ = false;
  WindowBounds bounds_{0, 0, 1200, 800};
};

}  // namespace velmo
