/*
 * Exposes the workspace's presentation rules to QML as string and number answers. Each method
 * converts its QML arguments to core types, calls the matching free function in velmo, and turns
 * the result back into a name or into whole milliseconds. Unknown names fall back to a neutral
 * answer instead of failing.
 */
#include "velmo/task_workspace_qml/workspace_rules_singleton.h"

#include <map>

#include "velmo/task_workspace/item_list_entries.h"
#include "velmo/task_workspace/project_progress.h"
#include "velmo/task_workspace/sidebar_row_rules.h"
#include "velmo/task_workspace/tree_row_rules.h"

namespace velmo {
namespace {

// Any name other than area, childArea and project gives no kind.
std::optional<TaskWorkspaceNodeKind> nodeKind(const QString& kind) {
  if (kind == QLatin1String("area")) return TaskWorkspaceNodeKind::area;
  if (kind == QLatin1String("childArea")) return TaskWorkspaceNodeKind::childArea;
  if (kind == QLatin1String("project")) return TaskWorkspaceNodeKind::project;
  return std::nullopt;
}

// The trailing return covers values outside the enum.
const char* stateName(SidebarVisualState state) {
  switch (state) {
    case SidebarVisualState::idle: return "idle";
    case SidebarVisualState::hovered: return "hovered";
    case SidebarVisualState::active: return "active";
    case SidebarVisualState::dropHighlighted: return "dropHighlighted";
  }
  return "idle";
}

}  // namespace

// Returns one of the names stateName produces, for QML to compare against.
QString WorkspaceRules::sidebarVisualState(bool dropHighlighted, bool active, bool hovered, bool dragActive) const {
  return QString::fromLatin1(stateName(velmo::sidebarVisualState(dropHighlighted, active, hovered, dragActive)));
}

// This is the inverse of stateName. A name it doesn't know, such as "pressed", gives 0 ms.
int WorkspaceRules::sidebarTransitionMs(const QString& state, bool dragActive) const {
  static const std::map<QString, SidebarVisualState> states{{"idle", SidebarVisualState::idle},
                                                            {"hovered", SidebarVisualState::hovered},
                                                            {"active", SidebarVisualState::active},
                                                            {"dropHighlighted", SidebarVisualState::dropHighlighted}};
  auto found = states.find(state);
  if (found == states.end()) return 0;
  return static_cast<int>(sidebarStyleTransition(found->second, dragActive).count());
}

// Keys are passed on in order as std::string, and the core function builds the tooltip text
// itself.
QString WorkspaceRules::quickActionTooltip(const QString& label, const QStringList& shortcutKeys) const {
  std::vector<std::string> keys;
  for (const auto& key : shortcutKeys) keys.push_back(key.toStdString());
  return QString::fromStdString(velmo::quickActionTooltip(label.toStdString(), keys));
}

QString WorkspaceRules::quickActionBackground(bool pressed, bool selected, bool hovered) const {
  // Any result not listed falls through to transparent.
  switch (velmo::quickActionBackground(pressed, selected, hovered)) {
    case QuickActionBackground::pressed: return QStringLiteral("pressed");
    case QuickActionBackground::selected: return QStringLiteral("selected");
    case QuickActionBackground::hovered: return QStringLiteral("hovered");
    case QuickActionBackground::transparent: break;
  }
  return QStringLiteral("transparent");
}

QString WorkspaceRules::quickActionForeground(bool selected, bool hovered, bool pressed, bool focused) const {
  switch (velmo::quickActionForeground(selected, hovered, pressed, focused)) {
    case QuickActionForeground::secondary: return QStringLiteral("secondary");
    case QuickActionForeground::primary: return QStringLiteral("primary");
    case QuickActionForeground::tertiary: break;
  }
  return QStringLiteral("tertiary");
}

// hasProgress only decides whether a progress value is passed. When it is set, that value is
// default-constructed, since no counts reach this method.
QString WorkspaceRules::treeLeadingControl(bool hasChildren, bool rowHovered, bool controlFocused, const QString& kind,
                                           bool hasProgress) const {
  std::optional<TaskWorkspaceProjectProgress> progress;
  if (hasProgress) progress = TaskWorkspaceProjectProgress{};
  switch (velmo::treeLeadingControl(hasChildren, rowHovered, controlFocused, nodeKind(kind), progress)) {
    case TreeLeadingControl::expandArrow: return QStringLiteral("expandArrow");
    case TreeLeadingControl::progressPie: return QStringLiteral("progressPie");
    case TreeLeadingControl::nodeIcon: break;
  }
  return QStringLiteral("nodeIcon");
}

// Each offset becomes a double QVariant, in the order the core returns them.
QVariantList WorkspaceRules::treeGuideOffsets(int depth) const {
  QVariantList offsets;
  for (double offset : treeHierarchyGuideOffsets(depth)) offsets.append(offset);
  return offsets;
}

// A kind that nodeKind doesn't recognise returns the title unchanged, with no semantic wording.
QString WorkspaceRules::treeRowLabel(const QString& kind, const QString& title) const {
  auto parsed = nodeKind(kind);
  if (!parsed) return title;
  return QString::fromStdString(treeRowSemanticLabel(*parsed, title.toStdString()));
}

int WorkspaceRules::treeRowAnimationMs(bool reducedMotion, bool dragActive) const {
  return static_cast<int>(treeRowAnimationDuration(reducedMotion, dragActive).count());
}

// The counts go through projectProgressValue first, the same call ProgressPieState uses for its
// fraction.
QString WorkspaceRules::progressSemanticText(int completed, int total) const {
  return QString::fromStdString(projectProgressSemanticText(projectProgressValue(completed, total)));
}

QString WorkspaceRules::progressTooltip(int completed, int total) const {
  return QString::fromStdString(projectProgressTooltip(projectProgressValue(completed, total)));
}

QString WorkspaceRules::sectionTaskCount(int count) const {
  return QString::fromStdString(sectionTaskCountText(count));
}

// The one table from the workspace's icons to Lucide glyphs.
QString WorkspaceRules::glyphName(const QString& role) const {
  static const std::map<QString, QString> names{
      {"section", "layers"},        {"search", "search"},  {"settings", "settings"},
      {"create", "plus"},           {"area", "box"},       {"project", "circle-dashed"},
      {"expandArrow", "chevron-down"},
  };
  // An unknown role gives an empty QString rather than a fallback glyph.
  auto found = names.find(role);
  return found == names.end() ? QString() : found->second;
}

}  // namespace velmo
