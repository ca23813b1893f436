#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace velmo {

// The kit's rules for QML, the singleton `KitRules`: placement of overlays,
// key decisions, text highlighting, tag colours and layout fits. Views call
// these and only bind the answers; the rules themselves are the plain C++
// functions of velmo/app_ui/kit/.
class KitRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The platform's reduced-motion wish; animated controls jump when set.
  Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
  // Bumped by setTagTints, so bindings that look up tints read them again.
  Q_PROPERTY(int tagTintsRevision READ tagTintsRevision NOTIFY tagTintsChanged)

 public:
  static KitRules* instance();
  static KitRules* create(QQmlEngine*, QJSEngine*);

  bool reducedMotion() const { return reducedMotion_; }
  int tagTintsRevision() const { return tagTintsRevision_; }
  void setReducedMotion(bool reduced);

  // Alignment: 0 bottomStart, 1 bottomEnd, 2 topStart, 3 topEnd.
  Q_INVOKABLE QPointF placeAnchored(QRectF anchor, QSizeF panel, QSizeF overlay, int alignment) const;
  Q_INVOKABLE QPointF placeSubmenu(QRectF row, QSizeF panel, QSizeF overlay) const;
  Q_INVOKABLE QPointF scaleOrigin(int alignment) const;
  Q_INVOKABLE qreal menuWidth(qreal natural, qreal overlayWidth) const;
  Q_INVOKABLE qreal popoverWidth(qreal natural, qreal contentWidth, qreal overlayWidth) const;
  Q_INVOKABLE qreal popoverMaxHeight(qreal overlayHeight) const;
  Q_INVOKABLE qreal floatingPanelMaxHeight(qreal windowHeight, qreal maxHeight) const;

  // Key decisions from a Qt key event's key and modifiers.
  // Menu row: "close", "next", "previous", "openSubmenu", "closeLevel", "activate" or "".
  Q_INVOKABLE QString menuRowAction(int key, bool hasSubmenu, bool inSubmenu) const;
  Q_INVOKABLE bool selectOpens(int key, int modifiers) const;
  // Segment: -1 not handled, -2 consumed without a move, else the segment to pick.
  Q_INVOKABLE int segmentKey(int key, int index, int count, bool rightToLeft) const;
  Q_INVOKABLE qreal segmentPillFraction(int selectedIndex, int count) const;
  // Switch: {boxWidth, boxHeight, scale, trackWidth, trackHeight,
  // thumbDiameter, ringRadius, dragSlop}; the thumb's x in the full-size track; a
  // press's thumb position and its value on release (boxDx on screen).
  Q_INVOKABLE QVariantMap switchMetrics() const;
  Q_INVOKABLE qreal switchThumbX(qreal position, bool rightToLeft) const;
  Q_INVOKABLE qreal switchDragPosition(bool value, qreal boxDx, bool rightToLeft) const;
  Q_INVOKABLE bool switchReleasedValue(bool value, qreal boxDx, qreal dragThreshold, bool rightToLeft) const;
  Q_INVOKABLE bool switchKeyToggles(int key) const;
  // Icon grid: -1 not handled, else the new highlighted position.
  Q_INVOKABLE int iconGridArrow(int key, int resultCount, int highlighted, int selectedPosition) const;
  // -1 when the row already shows.
  Q_INVOKABLE qreal revealRowOffset(qreal rowTop, qreal rowBottom, qreal offset, qreal viewportHeight) const;
  // Menu lists: rows as [{enabled, selected, separator}].
  Q_INVOKABLE int initialMenuFocus(const QVariantList& rows) const;
  Q_INVOKABLE int nextMenuFocus(const QVariantList& rows, int current, bool down) const;
  // Popover rows: -1 when none lies that way.
  Q_INVOKABLE int adjacentRowControl(const QVariantList& rects, int current, bool down) const;

  // One line of text with its query matches on a highlight background, as
  // rich text elided to `width` with the font.
  Q_INVOKABLE QString highlightMarkup(const QString& text, const QString& query, const QFont& font, qreal width,
                                      const QColor& highlight) const;
  // [{start, end, highlighted}] in UTF-16 offsets.
  Q_INVOKABLE QVariantList highlightSpans(const QString& text, const QString& query) const;
  // The name an in-place rename submits, or undefined.
  Q_INVOKABLE QVariant inlineEditSubmission(const QString& committed, const QString& current,
                                            const QString& fallback) const;
  Q_INVOKABLE QString controlShortcutLabel(const QString& key) const;

  // Tags: the tint of a name from the window's tag tints (trimmed, lower
  // case), or an invalid colour; the pill colours {text, fill, border}.
  Q_INVOKABLE void setTagTints(const QVariantMap& swatchByName);
  Q_INVOKABLE QColor tagTint(const QString& name) const;
  Q_INVOKABLE QColor swatchTint(const QString& swatchName) const;
  Q_INVOKABLE QVariantMap tagPill(int variant, const QColor& tint, bool dark) const;
  Q_INVOKABLE QStringList tagSwatchNames() const;

  // Layout.
  Q_INVOKABLE QVariantMap pageInsets(qreal windowWidth) const;
  Q_INVOKABLE qreal pageGutter(qreal pageWidth, qreal windowWidth) const;
  Q_INVOKABLE bool settingsCardStacks(qreal innerWidth, bool stacked) const;
  Q_INVOKABLE qreal centredColumnExtra(qreal width, qreal paddingLeft, qreal paddingRight, qreal maxWidth) const;
  Q_INVOKABLE QString logoImage(qreal size) const;
  // {first, count}; today -1 for none.
  Q_INVOKABLE QVariantMap dayStripRange(int dayCount, int today, qreal width, bool backward) const;
  Q_INVOKABLE qreal dayStripGap(int position, bool firstShown) const;
  // {kind: "jump" | "animate" | "none", target}.
  Q_INVOKABLE QVariantMap smoothScrollStep(qreal delta, qreal offset, qreal minExtent, qreal maxExtent,
                                           qreal pendingTarget, bool animating) const;

 Q_SIGNALS:
  void reducedMotionChanged();
  void tagTintsChanged();

 private:
  KitRules() = default;
  bool reducedMotion_ = false;
  QVariantMap tagTints_;
  int tagTintsRevision_ = 0;
};

}  // namespace velmo
