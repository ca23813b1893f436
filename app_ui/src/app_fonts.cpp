/*
 * Registers the bundled font files with Qt's font database once per process and reads the bundled
 * font licence texts as paragraphs. registration() runs registerOnce on first use through a
 * function-local static. registerAppFonts and registeredAppFontFamilies therefore share that
 * single attempt and its result. The licence reader splits each text at blank lines.
 */
#include "velmo/app_ui/app_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>

namespace velmo {
namespace {

// Font files compiled in as resources (see CMakeLists.txt).
constexpr const char* kFontFiles[] = {
    ":/velmo/fonts/Lexend-Regular.ttf",
    ":/velmo/fonts/Lexend-Medium.ttf",
    ":/velmo/fonts/GeistMono-Regular.ttf",
    ":/velmo/fonts/lucide.ttf",
};

// ok stays true only if every file registered. families gathers the family names of each file that
// did load.
struct Registration {
  bool ok = true;
  QStringList families;
};

// A file that fails to load marks the result as failed but does not stop the loop, so the other
// fonts still register.
Registration registerOnce() {
  Registration result;
  for (const char* file : kFontFiles) {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    if (id < 0) {
      result.ok = false;
      continue;
    }
    result.families << QFontDatabase::applicationFontFamilies(id);
  }
  // Files that report the same family name leave only one copy in the list.
  result.families.removeDuplicates();
  return result;
}

// The static initialises thread-safely exactly once. Later calls return that first result, even a
// failed one, and never retry.
const Registration& registration() {
  static const Registration done = registerOnce();
  return done;
}

// A missing or unreadable resource yields an empty list. CRLF is turned into LF first so the
// blank-line split works. Lines of only whitespace also separate paragraphs: "a\n \nb" gives ["a",
// "b"].
QStringList paragraphsOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList paragraphs;
  for (const QString& paragraph : text.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")))) {
    if (!paragraph.trimmed().isEmpty()) paragraphs << paragraph.trimmed();
  }
  return paragraphs;
}

}  // namespace

bool registerAppFonts() { return registration().ok; }

QStringList registeredAppFontFamilies() { return registration().families; }

std::vector<FontLicence> appFontLicences() {
  return {
      {QStringLiteral("Lexend"), paragraphsOf(QStringLiteral(":/velmo/fonts/Lexend-OFL.txt"))},
      {QStringLiteral("Geist Mono"), paragraphsOf(QStringLiteral(":/velmo/fonts/GeistMono-OFL.txt"))},
  };
}

}  // namespace velmo
