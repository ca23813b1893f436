#include <gtest/gtest.h>

#include <limits>

#include "velmo/app_core/app_preferences_repository.h"
#include "velmo/app_core/caught_errors.h"
#include "velmo/app_core/desktop_window_adapter.h"
#include "velmo/app_core/desktop_window_persistence.h"
#include "velmo/base/manual_scheduler.h"

namespace velmo {
namespace {

using Map = StandardValue::Map;
using namespace std::chrono_literals;

// A stand-in host: records every window call, answers with a scripted reply,
// and sends events like the real host.
struct FakeHost {
  explicit FakeHost(BinaryMessenger& messenger) : channel(messenger, kDesktopWindowChannel) {
    channel.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
      calls.push_back(call);
      if (failing.contains(call.method)) return result.error("unavailable", "window gone");
      if (call.method == "getBounds") return result.success(bounds);
      result.success();
    });
  }
  void send(const std::string& event, const StandardValue& payload = {}) { channel.invokeMethod(event, payload); }
  std::vector<std::string> methods() const {
    std::vector<std::string> names;
    for (const auto& call : calls) names.push_back(call.method);
    return names;
  }

  MethodChannel channel;
  std::vector<MethodCall> calls;
  std::set<std::string> failing;
  StandardValue bounds = Map{{"x", 10.0}, {"y", 20.0}, {"width", 1000.0}, {"height", 700.0}};
};

struct AdapterFixture {
  AdapterFixture() {
    setCaughtErrorSink([this](const CaughtError& error) { reported.push_back(error); });
    subscription = adapter.onWindowStateChanged().subscribe([this](const DesktopWindowStateEvent& e) {
      events.push_back(e);
    });
  }
  ~AdapterFixture() { setCaughtErrorSink({}); }

  MessengerLink link;
  FakeHost host{link.host()};
  MethodChannelDesktopWindowAdapter adapter{link.library()};
  std::vector<DesktopWindowStateEvent> events;
  std::vector<CaughtError> reported;
  Subscription subscription;
};

TEST(MethodChannelDesktopWindowAdapter, HostEventsBecomeStateEvents) {
  AdapterFixture f;
  f.host.send("onWindowMetricsChanged", Map{{"height", 28}});
  EXPECT_EQ(f.adapter.captionMetrics(), (WindowCaptionMetrics{0, 0, 28, 1, false, std::nullopt}));
  f.host.send("onWindowMetricsChanged", Map{{"height", 28.0}});  // equal: nothing
  f.host.send("onWindowMaximized", Map{});
  EXPECT_TRUE(f.adapter.isMaximized());
  EXPECT_TRUE(f.adapter.captionMetrics().isMaximized);
  f.host.send("onWindowMinimized", Map{});
  EXPECT_TRUE(f.adapter.isMaximized());
  f.host.send("onWindowResized", Map{{"x", 5}, {"y", 6}, {"width", 800}, {"height", 600}});
  f.host.send("onWindowResized", Map{{"width", 900}});
  EXPECT_EQ(f.adapter.cachedBounds(), (WindowBounds{5, 6, 900, 600}));
  f.host.send("onWindowMoved", "not a map");
  f.host.send("onWindowRestored", Map{});
  f.host.send("onSomethingElse", Map{});
  using E = DesktopWindowStateEvent;
  EXPECT_EQ(f.events, (std::vector<E>{E::metricsChanged, E::maximized, E::minimized, E::resized, E::resized, E::moved,
                                      E::restored}));
  EXPECT_FALSE(f.adapter.isMaximized());
}

TEST(MethodChannelDesktopWindowAdapter, CallsCarryTheirArgumentsAndFailuresAreAbsorbed) {
  AdapterFixture f;
  EXPECT_EQ(f.adapter.getBounds(), (WindowBounds{10, 20, 1000, 700}));
  f.adapter.setSize(800, 600);
  f.adapter.setPosition(-40, 30);
  EXPECT_EQ(f.adapter.cachedBounds(), (WindowBounds{-40, 30, 800, 600}));
  EXPECT_EQ(f.host.calls[1], (MethodCall{"setSize", Map{{"width", 800.0}, {"height", 600.0}}}));
  EXPECT_EQ(f.host.calls[2], (MethodCall{"setPosition", Map{{"x", -40.0}, {"y", 30.0}}}));

  f.host.failing = {"setSize", "getBounds"};
  f.adapter.setSize(1, 2);
  EXPECT_EQ(f.adapter.getBounds(), (WindowBounds{-40, 30, 800, 600}));
  ASSERT_EQ(f.reported.size(), 2u);
  EXPECT_EQ(f.reported[0].reason, "desktop-window-channel/setSize");

  f.host.channel.setMethodCallHandler({});  // no host at all
  EXPECT_FALSE(f.adapter.close());
  EXPECT_EQ(f.reported.back().reason, "desktop-window-channel/close");
}

TEST(MethodChannelDesktopWindowAdapter, BoundsBeforeAnyReportWithAFailingChannelAreZero) {
  MessengerLink link;
  setCaughtErrorSink([](const CaughtError&) {});
  MethodChannelDesktopWindowAdapter adapter(link.library());
  EXPECT_EQ(adapter.getBounds(), WindowBounds{});
  setCaughtErrorSink({});
}

TEST(DefaultDesktopWindowAdapter, TogglesAndEmits) {
  DefaultDesktopWindowAdapter adapter;
  std::vector<DesktopWindowStateEvent> events;
  auto subscription = adapter.onWindowStateChanged().subscribe([&](const DesktopWindowStateEvent& e) {
    events.push_back(e);
  });
  adapter.toggleMaximize();
  adapter.toggleMaximize();
  EXPECT_EQ(events, (std::vector{DesktopWindowStateEvent::maximized, DesktopWindowStateEvent::restored}));
  EXPECT_EQ(adapter.getBounds(), (WindowBounds{0, 0, 1200, 800}));
}

// Configuration and persistence over the real channel adapter and fake host.
struct PersistenceFixture : AdapterFixture {
  PersistenceFixture() : repository(AppPreferencesRepository::inMemory()) {}
  void configure(const AppPreferences& saved) {
    configuration.configure(saved);
    host.calls.clear();
  }

  ManualScheduler scheduler;
  std::unique_ptr<AppPreferencesRepository> repository;
  DesktopWindowConfiguration configuration{*repository, adapter, scheduler};
};

TEST(DesktopWindowConfiguration, RestoresOrCentresTheWindow) {
  struct Case {
    const char* name;
    AppPreferences saved;
    std::vector<std::string> calls;
  };
  AppPreferences small;
  small.windowWidth = 700;
  small.windowHeight = 500;
  AppPreferences sizeOnly;
  sizeOnly.windowWidth = 1000;
  sizeOnly.windowHeight = 700;
  AppPreferences placed = sizeOnly;
  placed.windowX = 10;
  placed.windowY = 20;
  AppPreferences infinite = placed;
  infinite.windowWidth = std::numeric_limits<double>::infinity();
  AppPreferences zoomed = placed;
  zoomed.windowIsMaximized = true;
  const std::vector<Case> cases = {
      {"nothing saved", {}, {"setMinimumSize", "setSize", "center", "show"}},
      {"too small", small, {"setMinimumSize", "setSize", "center", "show"}},
      {"size only", sizeOnly, {"setMinimumSize", "setSize", "show"}},
      {"size and position", placed, {"setMinimumSize", "setSize", "setPosition", "show"}},
      {"infinite", infinite, {"setMinimumSize", "setSize", "center", "show"}},
      {"zoomed", zoomed, {"setMinimumSize", "show", "maximize"}},
  };
  for (const auto& c : cases) {
    PersistenceFixture f;
    f.configuration.configure(c.saved);
    EXPECT_EQ(f.host.methods(), c.calls) << c.name;
  }
  PersistenceFixture f;
  f.configuration.configure({});
  EXPECT_EQ(f.host.calls[0].arguments, StandardValue(Map{{"width", 720.0}, {"height", 480.0}}));
  EXPECT_EQ(f.host.calls[1].arguments, StandardValue(Map{{"width", 1200.0}, {"height", 800.0}}));
}

TEST(DesktopWindowStatePersistence, SavesOnceHalfASecondAfterTheLastChange) {
  PersistenceFixture f;
  f.configure({});
  for (int i = 0; i < 10; ++i) {
    f.host.send("onWindowResized", Map{});
    f.scheduler.advanceBy(100ms);
  }
  EXPECT_EQ(f.repository->current().windowWidth, std::nullopt);
  f.scheduler.advanceBy(400ms);
  EXPECT_EQ(f.host.methods(), std::vector<std::string>{"getBounds"});
  EXPECT_EQ(f.repository->current().windowWidth, 1000.0);
  EXPECT_EQ(f.repository->current().windowX, 10.0);
  EXPECT_EQ(f.repository->current().windowIsMaximized, false);
}

TEST(DesktopWindowStatePersistence, NothingIsSavedWhileMinimised) {
  PersistenceFixture f;
  f.configure({});
  f.host.send("onWindowMinimized", Map{});
  f.host.send("onWindowResized", Map{});
  f.scheduler.advanceBy(1s);
  EXPECT_TRUE(f.host.calls.empty());
  f.host.send("onWindowMoved", Map{});
  f.scheduler.advanceBy(500ms);
  EXPECT_EQ(f.repository->current().windowWidth, 1000.0);
}

TEST(DesktopWindowStatePersistence, AZoomedWindowKeepsItsNormalBounds) {
  PersistenceFixture f;
  AppPreferences saved;
  saved.windowWidth = 900;
  saved.windowHeight = 600;
  ASSERT_TRUE(f.repository->save(saved));
  f.configure(saved);
  f.host.send("onWindowMaximized", Map{});
  f.host.send("onWindowResized", Map{});
  f.scheduler.advanceBy(500ms);
  EXPECT_EQ(f.repository->current().windowIsMaximized, true);
  EXPECT_EQ(f.repository->current().windowWidth, 900.0);
  EXPECT_TRUE(f.host.calls.empty());  // no bounds asked for

  f.host.send("onWindowRestored", Map{});
  f.host.send("onWindowMoved", Map{});
  f.scheduler.advanceBy(500ms);
  EXPECT_EQ(f.repository->current().windowIsMaximized, false);
  EXPECT_EQ(f.repository->current().windowWidth, 1000.0);
}

TEST(DesktopWindowStatePersistence, BoundsAWindowCannotHaveAreNeverStored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const StandardValue cases[] = {
      Map{{"x", 10.0}, {"y", 20.0}, {"width", 0.0}, {"height", 700.0}},
      Map{{"x", 10.0}, {"y", 20.0}, {"width", 1000.0}, {"height", -5.0}},
      Map{{"x", 10.0}, {"y", 20.0}, {"width", nan}, {"height", 700.0}},
      Map{{"x", std::numeric_limits<double>::infinity()}, {"y", 20.0}, {"width", 1000.0}, {"height", 700.0}},
  };
  for (const auto& bounds : cases) {
    PersistenceFixture f;
    f.configure({});
    f.host.bounds = bounds;
    f.host.send("onWindowResized", Map{});
    f.scheduler.advanceBy(500ms);
    f.configuration.closeWindow();
    EXPECT_EQ(f.repository->current().windowWidth, std::nullopt);
    EXPECT_EQ(f.repository->current().windowX, std::nullopt);
  }
  PersistenceFixture failing;  // a read that fails leaves no bounds to store
  failing.configure({});
  failing.host.failing.insert("getBounds");
  failing.host.send("onWindowMoved", Map{});
  failing.configuration.closeWindow();
  EXPECT_EQ(failing.repository->current().windowWidth, std::nullopt);
}

TEST(DesktopWindowStatePersistence, CloseWritesAtOnce) {
  PersistenceFixture f;
  f.configure({});
  f.host.send("onWindowMoved", Map{});
  f.configuration.closeWindow();
  EXPECT_EQ(f.host.methods(), (std::vector<std::string>{"getBounds", "close"}));
  EXPECT_EQ(f.repository->current().windowWidth, 1000.0);
  EXPECT_FALSE(f.scheduler.hasPendingWork());

  PersistenceFixture closed;
  closed.configure({});
  closed.host.send("onWindowClosed", Map{});
  EXPECT_EQ(closed.repository->current().windowHeight, 700.0);
}

}  // namespace
}  // namespace velmo
