#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace velmo {

// Registers the bundled fonts with Qt once: Lexend 400 and 500, Geist Mono 400
// and the Lucide icon font. Needs a QGuiApplication. Returns false when a font
// file could not be loaded (a packaging fault); later calls do nothing.
bool registerAppFonts();

// The family names Qt registered, for diagnostics and tests.
QStringList registeredAppFontFamilies();

// The licence of one bundled text font: the font's name and the licence text
// split into paragraphs at its blank lines.
struct FontLicence {
  QString fontName;
  QStringList paragraphs;
};

// Lexend first, then Geist Mono (both under the SIL Open Font License).
std::vector<FontLicence> appFontLicences();

}  // namespace velmo
