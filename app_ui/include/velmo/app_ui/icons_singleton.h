#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace velmo {

// A glyph of the icon font for QML: its code point, the cut's family name
// ("Lucide", "Lucide200", ...), the font family that draws it and the glyph as
// text. A code point of 0 draws nothing.
class IconGlyphRef {
  Q_GADGET
  QML_VALUE_TYPE(iconGlyph)
  Q_PROPERTY(int codePoint MEMBER codePoint CONSTANT)
  Q_PROPERTY(QString family MEMBER family CONSTANT)
  Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
  Q_PROPERTY(QString text MEMBER text CONSTANT)

 public:
  int codePoint = 0;
  QString family;
  QString fontFamily;
  QString text;

  bool operator==(const IconGlyphRef&) const = default;
};

// The icon API of QML, the singleton `Icons`:
//   Icons.glyph("chevron-right", 200)  any Lucide icon by name, in a cut
//                                      (0 for the default cut, else 200, 300, 400, 600)
//   Icons.catalogGlyph(key)            a catalog icon, "list" for an unknown key
//   Icons.search(query)                catalog keys, best match first
//   Icons.label(key)                   "Layout grid" for "layout-grid"
//   Icons.swatchColor(name, Theme.dark) an icon tint in a brightness (passing
//                                      Theme.dark keeps a binding following it)
// VectorIcon.qml draws a glyph.
class Icons : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static Icons* create(QQmlEngine*, QJSEngine*);

  Q_INVOKABLE velmo::IconGlyphRef glyph(const QString& name, int weight = 0) const;
  Q_INVOKABLE velmo::IconGlyphRef catalogGlyph(const QString& key) const;
  Q_INVOKABLE QStringList search(const QString& query) const;
  Q_INVOKABLE QString label(const QString& key) const;
  Q_INVOKABLE QColor swatchColor(const QString& name, bool dark) const;

  // The Lucide code point of an icon name, 0 when the font has no such icon.
  static int codePointOf(const QString& name);
  static IconGlyphRef glyphFor(int codePoint, int weight);

 private:
  explicit Icons(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace velmo
