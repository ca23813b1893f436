#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The workspace's view rules for QML, the singleton `WorkspaceRules`: the
// sidebar row's state, the quick actions, the tree row's leading control and
// guides, the pie's texts, and the one table of glyph names.
class WorkspaceRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // "idle", "hovered", "active" or "dropHighlighted".
  Q_INVOKABLE QString sidebarVisualState(bool dropHighlighted, bool active, bool hovered, bool dragActive) const;
  Q_INVOKABLE int sidebarTransitionMs(const QString& state, bool dragActive) const;
  Q_INVOKABLE QString quickActionTooltip(const QString& label, const QStringList& shortcutKeys) const;
  // "pressed", "selected", "hovered" or "transparent"; "secondary", "primary" or "tertiary".
  Q_INVOKABLE QString quickActionBackground(bool pressed, bool selected, bool hovered) const;
  Q_INVOKABLE QString quickActionForeground(bool selected, bool hovered, bool pressed, bool focused) const;
  // "expandArrow", "nodeIcon" or "progressPie"; kind "area", "childArea" or "project".
  Q_INVOKABLE QString treeLeadingControl(bool hasChildren, bool rowHovered, bool controlFocused, const QString& kind,
                                         bool hasProgress) const;
  Q_INVOKABLE QVariantList treeGuideOffsets(int depth) const;
  Q_INVOKABLE QString treeRowLabel(const QString& kind, const QString& title) const;
  Q_INVOKABLE int treeRowAnimationMs(bool reducedMotion, bool dragActive) const;
  Q_INVOKABLE QString progressSemanticText(int completed, int total) const;
  Q_INVOKABLE QString progressTooltip(int completed, int total) const;
  Q_INVOKABLE QString sectionTaskCount(int count) const;
  // The Lucide name of a workspace icon: "section", "search", "settings",
  // "create", "area", "project", "expandArrow".
  Q_INVOKABLE QString glyphName(const QString& role) const;
};

}  // namespace velmo
