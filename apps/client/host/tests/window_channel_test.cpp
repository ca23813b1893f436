/*
 * Tests `MainWindow`'s window channel from the library's end. The fixture answers every call from
 * the host with success and records its method name in `events`. It then makes a 900×600
 * software-rendered window, shows it, processes events and clears `events`, so each test sees only
 * what its own calls cause. Every call is made with `invokeMethodNow` and followed by `settle()`,
 * so geometry changes and the events they send are in place before the test checks them.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <gtest/gtest.h>

#include "velmo/host/main_window.h"

namespace velmo {
namespace {

using Map = StandardValue::Map;

// The library's end of the window channel, recording the host's events.
struct WindowFixture {
  WindowFixture() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    library.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
      events.push_back(call.method);
      result.success();
    });
    window = std::make_unique<MainWindow>(link.host());
    window->resize(900, 600);
    window->show();
    settle();
    events.clear();
  }
  static void settle() {
    // Five rounds of event processing let the window's moves, resizes and state changes arrive and
    // their events reach `events`.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  std::optional<MethodResponse> call(const std::string& method, const StandardValue& arguments = {}) {
    auto response = library.invokeMethodNow(method, arguments);
    settle();
    return response;
  }
  // Expects `getBounds` to answer with a map and dereferences it without a check.
  Map bounds() { return *std::get<StandardValue>(*call("getBounds")).get<Map>(); }

  MessengerLink link;
  MethodChannel library{link.library(), "com.dorvex.velmotasks/window"};
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> events;
};

// A success with a null value: the reply to commands and to arguments that are ignored.
const MethodResponse kNull{StandardValue{}};

TEST(WindowChannel, SizingNeedsBothNumbersAndNeverAnswersWithAnError) {
  WindowFixture f;
  // A width alone, a list, and a width given as text each still reply null, and none of them
  // changes the width, which stays at 900.
  EXPECT_EQ(f.call("setSize", Map{{"width", 800}}), kNull);
  EXPECT_EQ(f.call("setSize", StandardValue::List{800, 600}), kNull);
  EXPECT_EQ(f.call("setSize", Map{{"width", "800"}, {"height", 600}}), kNull);
  EXPECT_EQ(f.window->width(), 900);
  EXPECT_EQ(f.call("setMinimumSize", Map{{"width", 720}, {"height", 480}}), kNull);
  EXPECT_EQ(f.window->minimumSize(), QSize(720, 480));
  // Any argument is accepted here and the answer is null.
  EXPECT_EQ(f.call("setPassthroughRegions", "anything"), kNull);
  EXPECT_EQ(f.call("setTitle", "Velmo"), MethodResponse(MethodNotImplemented{}));
  EXPECT_EQ(f.call("isFullscreen"), MethodResponse(StandardValue(false)));
}

TEST(WindowChannel, BoundsRoundTripInUpwardScreenCoordinates) {
  WindowFixture f;
  // Integer and floating-point numbers are both accepted, and the bounds always come back as
  // floating-point numbers.
  f.call("setSize", Map{{"width", 1000.0}, {"height", 700}});
  f.call("setPosition", Map{{"x", 40}, {"y", 50.0}});
  EXPECT_EQ(f.bounds(), (Map{{"x", 40.0}, {"y", 50.0}, {"width", 1000.0}, {"height", 700.0}}));
  // y is the bottom edge measured up from the primary screen's bottom.
  const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
  // With y 50 and height 700 on a 1080-pixel screen, the frame's top is at 1080 − 50 − 700 = 330.
  EXPECT_EQ(f.window->frameGeometry().top(), screenHeight - 50 - 700);
  EXPECT_NE(std::ranges::find(f.events, "onWindowMoved"), f.events.end());
  EXPECT_NE(std::ranges::find(f.events, "onWindowResized"), f.events.end());
}

TEST(WindowChannel, TheFirstResizeWhileZoomedAnnouncesTheZoomFirst) {
  WindowFixture f;
  f.call("maximize");
  ASSERT_TRUE(f.window->isZoomed());
  const auto maximized = std::ranges::find(f.events, "onWindowMaximized");
  ASSERT_NE(maximized, f.events.end());
  // Maximizing sends `onWindowMaximized` exactly once, and `onWindowResized` comes right after it.
  EXPECT_EQ(*(maximized + 1), "onWindowResized");
  EXPECT_EQ(std::ranges::count(f.events, "onWindowMaximized"), 1);

  f.events.clear();
  f.call("maximize");  // already zoomed: nothing
  EXPECT_TRUE(f.events.empty());
  // The caption metrics report the zoomed state, and the test expects a caption height of 32.
  const auto metrics = std::get<StandardValue>(*f.call("getCaptionMetrics"));
  EXPECT_EQ(*metrics.find("isMaximized"), StandardValue(true));
  EXPECT_EQ(*metrics.find("height"), StandardValue(32.0));

  f.call("restore");
  EXPECT_FALSE(f.window->isZoomed());
  EXPECT_EQ(std::ranges::count(f.events, "onWindowRestored"), 1);
}

TEST(WindowChannel, CommandsActOnTheWindowAndReplyNull) {
  WindowFixture f;
  EXPECT_EQ(f.call("toggleMaximize"), kNull);
  EXPECT_TRUE(f.window->isZoomed());
  EXPECT_EQ(f.call("toggleMaximize"), kNull);
  EXPECT_FALSE(f.window->isZoomed());

  EXPECT_EQ(f.call("center"), kNull);
  const QRect area = f.window->screen()->availableGeometry();
  // The centre may be off by one pixel, which allows for rounding when the window is centred in
  // the screen's available area.
  EXPECT_LE(std::abs(f.window->frameGeometry().center().x() - area.center().x()), 1);

  EXPECT_EQ(f.call("toggleFullscreen"), kNull);
  EXPECT_EQ(f.call("isFullscreen"), MethodResponse(StandardValue(true)));
  EXPECT_EQ(f.call("toggleFullscreen"), kNull);
  EXPECT_EQ(f.call("isFullscreen"), MethodResponse(StandardValue(false)));

  EXPECT_EQ(f.call("startDragging"), kNull);  // no button held: nothing happens
  EXPECT_EQ(f.call("show"), kNull);
  EXPECT_EQ(f.call("close"), kNull);
  // `close` leaves the window not visible, and it still replies null.
  EXPECT_FALSE(f.window->isVisible());
}

TEST(WindowChannel, MinimisingSendsOnlyItsOwnEventAndComingBackResizes) {
  WindowFixture f;
  f.call("maximize");
  f.events.clear();
  f.call("minimize");
  // Minimizing a zoomed window sends only the minimize event, with no resize or restore event.
  EXPECT_EQ(f.events, std::vector<std::string>{"onWindowMinimized"});
  // Back to the zoomed window: its zoom was announced already.
  f.events.clear();
  f.window->showMaximized();
  WindowFixture::settle();
  // Showing the window zoomed again does not announce the zoom a second time, but it still reports
  // at least one resize.
  EXPECT_EQ(std::ranges::count(f.events, "onWindowMaximized"), 0);
  EXPECT_GE(std::ranges::count(f.events, "onWindowResized"), 1);
}

TEST(WindowChannel, AGoneWindowAnswersNothing) {
  WindowFixture f;
  f.window.reset();
  // Once the window is destroyed, its handler is gone and every call answers not implemented.
  EXPECT_EQ(f.library.invokeMethodNow("getBounds"), MethodResponse(MethodNotImplemented{}));
}

}  // namespace
}  // namespace velmo
