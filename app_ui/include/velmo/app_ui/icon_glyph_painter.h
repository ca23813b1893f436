#pragma once

#include <QByteArray>
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/icons_singleton.h"

namespace velmo {

// The stroke width of an icon cut, in the icon's 24-unit box: the default cut
// is Lucide's 2; a weight cut w strokes at w / 200 (200 → 1, 300 → 1.5,
// 400 → 2, 600 → 3).
double iconStrokeWidth(const QString& family);

// An SVG document drawing one Lucide icon with the given stroke width and
// colour, from the icon set's sprite; empty when the code point has no icon.
QByteArray lucideIconSvg(int codePoint, double strokeWidth, const QColor& color);

// Paints one icon glyph filling the item: the default cut with the icon font,
// the weight cuts from the icon's outline drawn at the cut's stroke width.
// VectorIcon.qml wraps it.
class IconGlyphPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(velmo::IconGlyphRef icon READ icon WRITE setIcon NOTIFY iconChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit IconGlyphPainter(QQuickItem* parent = nullptr);

  IconGlyphRef icon() const { return icon_; }
  void setIcon(const IconGlyphRef& icon);
  QColor color() const { return color_; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void iconChanged();
  void colorChanged();

 private:
  IconGlyphRef icon_;
  QColor color_;
};

}  // namespace velmo
