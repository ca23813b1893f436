// Time from the key press that opens a menu, a popover or the command palette
// holding 500 rows to the first frame drawn with it, on the offscreen
// platform with the software renderer (one frame is drawn by grabbing the
// window, as a vsync would).

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>
#include <memory>

#include "velmo/app_ui/app_fonts.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)

namespace {

// Each scene opens its overlay on F2 and closes it on F3.
constexpr auto kScene = R"(
import QtQuick
import Velmo.Ui
Item {
    id: root
    width: 1200; height: 800
    focus: true
    property string kind: "menu"
    property int rowCount: 500
    readonly property var rows: {
        const list = []
        for (let i = 0; i < rowCount; ++i) list.push({ key: "row" + i, label: "Row number " + i, shortcut: i % 7 === 0 ? "⌘" + (i % 10) : undefined })
        return list
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F2) { if (kind === "menu") menu.open(); else if (kind === "popover") popover.open(); else palette.open() }
        if (event.key === Qt.Key_F3) { menu.close(false); popover.close(false); palette.close(); root.forceActiveFocus() }
    }
    AppMenu { id: menu; x: 20; y: 20; width: 100; height: 24; entries: root.rows }
    AppPopover {
        id: popover; x: 200; y: 20; width: 100; height: 24; contentWidth: 260
        content: Component { Column { Repeater { model: 500; Rectangle { width: 240; height: 28; activeFocusOnTab: true; color: "white" } } } }
    }
    FloatingPanel {
        id: palette
        topAligned: true; maxWidth: 640
        content: Component {
            CommandPalette {
                width: 640
                groups: [{ id: "all", title: "Results", items: root.rows.map(r => ({ id: r.key, title: r.label, onSelected: () => {} })) }]
            }
        }
    }
}
)";

struct Scene {
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  QQuickItem* root = nullptr;

  explicit Scene(const char* kind, int rowCount = 500) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // A local URL, so the imports resolve at once.
    component.setData(kScene, QUrl::fromLocalFile(QStringLiteral("/ui_kit_open_scene.qml")));
    root = qobject_cast<QQuickItem*>(component.create());
    if (!root) qFatal("%s", qPrintable(component.errorString()));
    root->setProperty("kind", QString::fromLatin1(kind));
    root->setProperty("rowCount", rowCount);
    window = std::make_unique<QQuickWindow>();
    window->resize(1200, 800);
    root->setParentItem(window->contentItem());
    window->show();
    root->forceActiveFocus();
    window->grabWindow();
  }
  // The scene goes before its window.
  ~Scene() { delete root; }
  void press(Qt::Key key) { QTest::keyClick(window.get(), key); }
};

void openWithRows(benchmark::State& state, const char* kind, int rowCount) {
  Scene scene(kind, rowCount);
  for (auto _ : state) {
    scene.press(Qt::Key_F2);
    benchmark::DoNotOptimize(scene.window->grabWindow());
    state.PauseTiming();
    scene.press(Qt::Key_F3);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

// The cost of drawing one frame of the scene with nothing open, for comparison.
void frameWithNothingOpen(benchmark::State& state) {
  Scene scene("menu");
  for (auto _ : state) benchmark::DoNotOptimize(scene.window->grabWindow());
}

BENCHMARK(frameWithNothingOpen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(openWithRows, menu_500, "menu", 500)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(openWithRows, popover_500, "popover", 500)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(openWithRows, palette_500, "palette", 500)->Unit(benchmark::kMillisecond)->Iterations(10);
// The same with 10 rows: what opening costs apart from the rows.
BENCHMARK_CAPTURE(openWithRows, menu_10, "menu", 10)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(openWithRows, palette_10, "palette", 10)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  velmo::registerAppFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
