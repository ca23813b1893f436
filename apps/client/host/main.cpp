// velmo: the host program. Opens the application's window, loads the
// application library and runs it in that window; closing the window quits.

#include <QGuiApplication>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "velmo/host/app_library.h"
#include "velmo/host/display_check.h"
#include "velmo/host/main_window.h"

namespace {

constexpr const char* kUsage = "usage: velmo [--db PATH]\n";

struct Options {
  std::optional<std::string> database;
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
    } else {
      return std::string("unknown option ") + argv[i] + ".";
    }
  }
  return options;
}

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

  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("velmo"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmo"));

  velmo::MessengerLink link;
  velmo::MainWindow window(link.host());
  velmo::AppLibrary library;
  if (!library.error().isEmpty()) {
    std::cerr << "velmo: " << library.error().toStdString() << "\n";
    return 1;
  }
  const VelmoAppStartArgs args{&link.library(), &window, options->database ? options->database->c_str() : nullptr, true};
  if (!library.start(args)) return 1;
  const int status = QGuiApplication::exec();
  library.stop();
  return status;
}
