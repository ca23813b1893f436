// velmo: the host program. Opens the application's window, loads the
// application library and runs it in that window; closing the window quits.

#include <QGuiApplication>
#include <memory>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "velmo/host/app_library.h"
#include "velmo/host/desktop_entry.h"
#include "velmo/host/quit_signals.h"
#include "velmo/host/single_instance.h"
#include "velmo/host/display_check.h"
#include "velmo/host/main_window.h"

namespace {

constexpr const char* kUsage = "usage: velmo [--db PATH] [velmo:LINK]\n";

struct Options {
  std::optional<std::string> database;
  std::optional<std::string> link;
  bool help = false;
};

// The options, or a one-line complaint about them.
std::variant<Options, std::string> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--db") == 0) {
      if (i + 1 == argc || *argv[i + 1] == '\0') return std::string("--db needs the path of a database file.");
      options.database = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      options.help = true;
    } else if (velmo::isVelmoLink(QString::fromUtf8(argv[i])) && !options.link) {
      options.link = argv[i];
    } else {
      return std::string("unknown option ") + argv[i] + ".";
    }
  }
  return options;
}

// An exception thrown from an event handler is printed and the event counts
// as not handled; the run goes on.
class VelmoGuiApplication : public QGuiApplication {
 public:
  using QGuiApplication::QGuiApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QGuiApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      std::cerr << "velmo.error: an event handler failed: " << error.what() << "\n";
    } catch (...) {
      std::cerr << "velmo.error: an event handler failed.\n";
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (const auto* complaint = std::get_if<std::string>(&parsed)) {
    std::cerr << "velmo: " << *complaint << "\n" << kUsage;
    return 2;
  }
  const auto* options = std::get_if<Options>(&parsed);
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }
  if (!velmo::displayAvailable(velmo::processEnvironment())) {
    std::cout << "velmo: no display to open the window on (no X11 or Wayland session found).\n";
    return 0;
  }

  VelmoGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("velmo"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmo"));
  // From here on SIGTERM and SIGINT end the event loop, so the app saves what
  // is pending on the way out (a signal before the loop runs ends it at once).
  velmo::QuitSignals quitSignals;
  QObject::connect(&quitSignals, &velmo::QuitSignals::quitRequested, &application, [] { QCoreApplication::exit(0); });

  // A running Velmo takes the link and comes forward; this one opens nothing.
  const QString handedLink = options->link ? QString::fromStdString(*options->link) : QString();
  const auto socketPath = velmo::SingleInstance::socketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
  if (socketPath && velmo::SingleInstance::handOver(*socketPath, handedLink)) return 0;
  std::unique_ptr<velmo::SingleInstance> instance;
  if (socketPath) instance = std::make_unique<velmo::SingleInstance>(*socketPath);

  // A desktop session learns that this program opens "velmo:" links.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    if (const auto folder = velmo::desktopEntryFolder()) {
      velmo::installDesktopEntry(*folder, QCoreApplication::applicationFilePath());
    }
  }

  velmo::MessengerLink link;
  velmo::MainWindow window(link.host());
  velmo::AppLibrary library;
  if (!library.error().isEmpty()) {
    std::cerr << "velmo: " << library.error().toStdString() << "\n";
    return 1;
  }
  const VelmoAppStartArgs args{&link.library(), &window, options->database ? options->database->c_str() : nullptr, true};
  if (!library.start(args)) return 1;
  if (instance) {
    QObject::connect(instance.get(), &velmo::SingleInstance::activated, &window,
                     [&window, &library](const QString& arrived) {
                       window.show();
                       window.raise();
                       window.requestActivate();
                       if (!arrived.isEmpty()) library.openLink(arrived);
                     });
  }
  // The link this start was given goes the same way.
  if (!handedLink.isEmpty()) library.openLink(handedLink);
  const int status = QGuiApplication::exec();
  library.stop();
  return status;
}
