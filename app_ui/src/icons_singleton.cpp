/*
 * Acts as the QML-facing singleton over the icon catalog. It loads a JSON table once that maps
 * font icon names to code points, and it builds glyph references carrying the code point, the
 * family for the requested weight, the font family to draw with, and the character as text.
 * Catalog lookup, search, labels and swatch colours delegate to the icons module, converting
 * between Qt and standard strings.
 */
#include "velmo/app_ui/icons_singleton.h"

#include <QFile>
#include <QHash>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>

#include "velmo/app_ui/icons.h"
#include "velmo/app_ui/theme_colors.h"

namespace velmo {
namespace {

QString toQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every icon name of the font and its code point, from the font's own table.
const QHash<QString, int>& codePoints() {
  static const QHash<QString, int> table = [] {
    QHash<QString, int> result;
    QFile file(QStringLiteral(":/velmo/fonts/lucide-codepoints.json"));
    // A missing file leaves the table empty, so every name resolves to 0.
    if (!file.open(QIODevice::ReadOnly)) return result;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // A value that is not a number converts to 0, which later means no icon.
    for (auto it = object.begin(); it != object.end(); ++it) result.insert(it.key(), it.value().toInt());
    return result;
  }();
  return table;
}

// Only 200, 300, 400 and 600 select a cut; any other weight, including 0, falls back to the
// default family.
QString cutFamily(int weight) {
  switch (weight) {
    case 200:
      return toQString(kLucide200Family);
    case 300:
      return toQString(kLucide300Family);
    case 400:
      return toQString(kLucide400Family);
    case 600:
      return toQString(kLucide600Family);
    default:
      return toQString(kLucideFamily);
  }
}

}  // namespace

Icons* Icons::create(QQmlEngine*, QJSEngine*) {
  // Every engine gets the same instance, and C++ ownership stops a JS engine from deleting it.
  static Icons* icons = new Icons();
  QJSEngine::setObjectOwnership(icons, QJSEngine::CppOwnership);
  return icons;
}

int Icons::codePointOf(const QString& name) { return codePoints().value(name, 0); }

IconGlyphRef Icons::glyphFor(int codePoint, int weight) {
  IconGlyphRef glyph;
  // A code point of zero or below yields a default-constructed glyph, which the painter skips.
  if (codePoint <= 0) return glyph;
  glyph.codePoint = codePoint;
  glyph.family = cutFamily(weight);
  // The font draws the default cut; IconGlyphPainter draws the weight cuts from outlines.
  glyph.fontFamily = toQString(kLucideFamily);
  const char32_t character = static_cast<char32_t>(codePoint);
  // fromUcs4 produces a surrogate pair for code points above the Basic Multilingual Plane.
  glyph.text = QString::fromUcs4(&character, 1);
  return glyph;
}

IconGlyphRef Icons::glyph(const QString& name, int weight) const { return glyphFor(codePointOf(name), weight); }

IconGlyphRef Icons::catalogGlyph(const QString& key) const {
  const auto* entry = iconCatalogEntryFor(key.toStdString());
  // An unknown key falls back to the default key, which must exist in the catalog because the
  // entry is then dereferenced; weight 0 keeps the font-drawn default family.
  if (!entry) entry = iconCatalogEntryFor(kDefaultIconKey);
  return glyphFor(static_cast<int>(entry->icon.codePoint), 0);
}

QStringList Icons::search(const QString& query) const {
  QStringList keys;
  for (const auto* entry : searchIconCatalog(query.toStdString())) keys << toQString(entry->key);
  return keys;
}

QString Icons::label(const QString& key) const {
  const auto* entry = iconCatalogEntryFor(key.toStdString());
  return entry ? QString::fromStdString(entry->label()) : QString();
}

QColor Icons::swatchColor(const QString& name, bool dark) const {
  const auto swatch = iconSwatchFromName(name.toStdString());
  // An unknown swatch name yields an invalid QColor.
  if (!swatch) return {};
  return ThemeColors::toColor(iconSwatchColor(*swatch, dark));
}

}  // namespace velmo
