/*
 * Reads a bundled SVG sprite once into symbol bodies keyed by code point, wraps one body into a
 * standalone SVG with a chosen colour and stroke width, and paints icons in a Quick item. The
 * painter draws the default family as font text and renders every other family from the generated
 * SVG. The stroke width for that SVG comes from the numeric suffix of the family name. Both
 * setters repaint and notify only when the value actually changes.
 */
#include "velmo/app_ui/icon_glyph_painter.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "velmo/app_ui/icons.h"

namespace velmo {
namespace {

// The inner elements of every icon of the sprite, by code point.
const QHash<int, QByteArray>& outlines() {
  // Built on the first call only; if the resource cannot be opened the table stays empty, so every
  // later lookup misses.
  static const QHash<int, QByteArray> table = [] {
    QHash<QByteArray, QByteArray> byName;
    QFile file(QStringLiteral(":/velmo/fonts/lucide-sprite.svg"));
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray sprite = file.readAll();
      const QByteArray open = "<symbol id=\"";
      const QByteArray close = "</symbol>";
      // After each symbol the scan resumes past its closing tag, so text inside a body is never
      // taken as a new symbol.
      for (qsizetype at = sprite.indexOf(open); at >= 0; at = sprite.indexOf(open, at)) {
        const qsizetype nameStart = at + open.size();
        const qsizetype nameEnd = sprite.indexOf('"', nameStart);
        const qsizetype bodyStart = sprite.indexOf('>', nameEnd) + 1;
        const qsizetype bodyEnd = sprite.indexOf(close, bodyStart);
        // indexOf returns -1 on a miss, which makes bodyStart 0 when no '>' follows; any malformed
        // tail stops parsing but keeps the symbols already read.
        if (nameEnd < 0 || bodyStart <= 0 || bodyEnd < 0) break;
        byName.insert(sprite.mid(nameStart, nameEnd - nameStart), sprite.mid(bodyStart, bodyEnd - bodyStart));
        at = bodyEnd + close.size();
      }
    }
    QHash<int, QByteArray> result;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
      // Names unknown to the code point table give 0 and are dropped.
      const int codePoint = Icons::codePointOf(QString::fromUtf8(it.key()));
      if (codePoint > 0) result.insert(codePoint, it.value());
    }
    return result;
  }();
  return table;
}

}  // namespace

// Yields the family's numeric suffix divided by 200, so a suffix of 300 gives 1.5. A family
// without that prefix, with no number after it, or with a non-positive number gives 2.0.
double iconStrokeWidth(const QString& family) {
  const QString prefix = QString::fromUtf8(kLucideFamily.data(), static_cast<qsizetype>(kLucideFamily.size()));
  bool ok = false;
  const int weight = family.mid(prefix.size()).toInt(&ok);
  return ok && family.startsWith(prefix) && weight > 0 ? weight / 200.0 : 2.0;
}

// Returns an empty array for a code point with no outline. The colour's alpha goes into
// stroke-opacity because the HexRgb name carries no alpha.
QByteArray lucideIconSvg(int codePoint, double strokeWidth, const QColor& color) {
  const auto found = outlines().constFind(codePoint);
  if (found == outlines().cend()) return {};
  return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"") +
         color.name(QColor::HexRgb).toLatin1() + QByteArrayLiteral("\" stroke-opacity=\"") +
         QByteArray::number(color.alphaF()) + QByteArrayLiteral("\" stroke-width=\"") +
         QByteArray::number(strokeWidth) +
         QByteArrayLiteral("\" stroke-linecap=\"round\" stroke-linejoin=\"round\">") + *found +
         QByteArrayLiteral("</svg>");
}

IconGlyphPainter::IconGlyphPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void IconGlyphPainter::setIcon(const IconGlyphRef& icon) {
  // Returning early on an equal value avoids a needless repaint and a change signal that could
  // loop through bindings.
  if (icon == icon_) return;
  icon_ = icon;
  update();
  Q_EMIT iconChanged();
}

void IconGlyphPainter::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
  Q_EMIT colorChanged();
}

void IconGlyphPainter::paint(QPainter* painter) {
  // A code point of zero or below means no icon, so nothing is drawn.
  if (icon_.codePoint <= 0) return;
  const QRectF box(0, 0, width(), height());
  if (icon_.family == QString::fromUtf8(kLucideFamily.data(), static_cast<qsizetype>(kLucideFamily.size()))) {
    QFont font(icon_.fontFamily);
    // The glyph fills the smaller side of the item, rounded and never below one pixel.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(width(), height())))));
    painter->setFont(font);
    painter->setPen(color_);
    painter->drawText(box, Qt::AlignCenter, icon_.text);
    return;
  }
  // An unknown code point gives an empty SVG, the renderer is then invalid and nothing is painted.
  QSvgRenderer renderer(lucideIconSvg(icon_.codePoint, iconStrokeWidth(icon_.family), color_));
  if (renderer.isValid()) renderer.render(painter, box);
}

}  // namespace velmo
