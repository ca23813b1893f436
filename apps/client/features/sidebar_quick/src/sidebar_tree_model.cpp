/*
 * Turns a task-workspace tree into the flat list model a QML sidebar draws. An ItemTreeState owns
 * expansion, focus and commands: it is fed inputs built from the current tree, and it talks back
 * through this model as its ItemTreeViewPort (afterFrame, reducedMotion, focusRow). rebuild copies
 * the state's render entries into rows_, and data() answers each role for a spacing row or a node
 * row. Moves and selections leave through the callbacks given at construction, while context menus
 * and focus requests leave as signals. setTree only swaps the inputs, so rows_ changes only on the
 * next rebuild.
 */
#include "velmo/sidebar_quick/sidebar_tree_model.h"

#include <QTimer>

#include "velmo/app_ui/kit_rules_singleton.h"

namespace velmo {
namespace {

// A kind outside the three listed falls through the switch and gives an empty string.
QString kindName(TaskWorkspaceNodeKind kind) {
  switch (kind) {
    case TaskWorkspaceNodeKind::area: return QStringLiteral("area");
    case TaskWorkspaceNodeKind::childArea: return QStringLiteral("childArea");
    case TaskWorkspaceNodeKind::project: return QStringLiteral("project");
  }
  return {};
}

// Return and Enter both become enter. Any other key gives nullopt, so handleKey reports it as
// unhandled.
std::optional<ItemTreeKey> treeKeyOf(int key) {
  switch (key) {
    case Qt::Key_Down: return ItemTreeKey::down;
    case Qt::Key_Up: return ItemTreeKey::up;
    case Qt::Key_Right: return ItemTreeKey::right;
    case Qt::Key_Left: return ItemTreeKey::left;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ItemTreeKey::enter;
    case Qt::Key_Space: return ItemTreeKey::space;
    case Qt::Key_F10: return ItemTreeKey::f10;
    case Qt::Key_Menu: return ItemTreeKey::contextMenu;
    default: return std::nullopt;
  }
}

}  // namespace

SidebarTreeModel::SidebarTreeModel(Scheduler& scheduler, std::function<void(const TaskWorkspaceMoveIntent&)> onMove,
                                   std::function<void(const std::string&)> onSelect, QObject* parent)
    : QAbstractListModel(parent), onMove_(std::move(onMove)), onSelect_(std::move(onSelect)) {
  // The state is made in the body, after onMove_ and onSelect_ are set, and gets this model as its
  // view port.
  ItemTreeViewPort& port = *this;
  state_ = std::make_unique<ItemTreeState<TaskWorkspaceTreeNodePtr>>(inputsFor(tree_), port, scheduler);
}

SidebarTreeModel::~SidebarTreeModel() = default;

// The lambdas capture this, so the inputs are only valid while this model lives; state_, which
// holds them, is owned by the model.
ItemTreeInputs<TaskWorkspaceTreeNodePtr> SidebarTreeModel::inputsFor(const TaskWorkspaceTreeModel& tree) {
  ItemTreeInputs<TaskWorkspaceTreeNodePtr> inputs;
  inputs.roots = tree.sidebarRoots();
  inputs.childrenOf = [](const TaskWorkspaceTreeNodePtr& node) { return node->children; };
  inputs.idOf = [](const TaskWorkspaceTreeNodePtr& node) { return node->id; };
  inputs.dropPolicy = std::make_shared<TaskWorkspaceTreeDropPolicy>();
  inputs.separatesRoots = taskWorkspaceSeparatesRoots;
  inputs.onMove = [this](const TreeMoveOperation& move) {
    // A missing callback makes the move a no-op; the operation's node, parent and index are passed
    // on unchanged.
    if (onMove_) onMove_(TaskWorkspaceMoveIntent{move.nodeId, move.parentId, move.index});
  };
  inputs.onSelect = [this](const std::string& id) {
    if (onSelect_) onSelect_(id);
  };
  // The point is ignored; QML gets only the node id.
  inputs.onContextMenu = [this](const TaskWorkspaceTreeNodePtr& node, std::optional<WorkspacePoint>) {
    Q_EMIT contextMenuRequested(QString::fromStdString(node->id));
  };
  return inputs;
}

void SidebarTreeModel::setTree(const TaskWorkspaceTreeModel& tree) {
  // The tree is copied into tree_ first so the roots in the inputs come from the model's own copy;
  // rows_ is left as it was.
  tree_ = tree;
  state_->setInputs(inputsFor(tree_));
}

void SidebarTreeModel::rebuild() {
  // The count is read before the reset so countChanged fires only on a real change, e.g. 7 rows
  // before and 7 after emits nothing.
  const int before = count();
  beginResetModel();
  rows_ = state_->renderEntries();
  // Insertion gaps are dropped, so the list holds only spacing rows and node rows, the two cases
  // data() handles.
  std::erase_if(rows_, [](const auto& row) { return std::holds_alternative<TreeInsertionGapEntry>(row); });
  endResetModel();
  if (count() != before) Q_EMIT countChanged();
}

// A valid parent means a child level, which this flat list never has.
int SidebarTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant SidebarTreeModel::data(const QModelIndex& index, int role) const {
  // An invalid index or a row past the end gives an empty QVariant.
  if (!index.isValid() || index.row() >= count()) return {};
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  if (const auto* spacing = std::get_if<TreeRootSpacingEntry>(&row)) {
    switch (role) {
      case RowKindRole: return QStringLiteral("spacing");
      // The prefix keeps spacing ids apart from node ids, e.g. node "area-home" gives
      // "spacing:area-home".
      case NodeIdRole: return QString::fromStdString("spacing:" + spacing->nodeId);
      case SpacingRole: return spacing->height;
      case CollapsingRole:
      case RevealingRole: return false;
      default: return {};
    }
  }
  const auto& render = std::get<TreeNodeRenderEntry<TaskWorkspaceTreeNodePtr>>(row);
  const auto& node = *render.entry.node;
  switch (role) {
    case RowKindRole: return QStringLiteral("node");
    case NodeIdRole: return QString::fromStdString(node.id);
    case NodeKindRole: return kindName(node.kind);
    case TitleRole: return QString::fromStdString(node.title);
    case DepthRole: return render.entry.depth;
    case HasChildrenRole: return !node.children.empty();
    // A leaf is never expanded; a parent counts as expanded unless its id is in the collapsed set.
    case ExpandedRole: return !node.children.empty() && !state_->collapsedIds().contains(node.id);
    case CollapsingRole: return render.isCollapsing;
    // A row that is neither visible nor collapsing is one that is appearing.
    case RevealingRole: return !render.isVisible && !render.isCollapsing;
    // A node without projectProgress reports 0 for both completed and total.
    case CompletedRole: return node.projectProgress ? node.projectProgress->completed : 0;
    case TotalRole: return node.projectProgress ? node.projectProgress->total : 0;
    case SpacingRole: return 0;
    default: return {};
  }
}

QHash<int, QByteArray> SidebarTreeModel::roleNames() const {
  return {{RowKindRole, "rowKind"},   {NodeIdRole, "nodeId"},         {NodeKindRole, "nodeKind"},
          {TitleRole, "title"},       {DepthRole, "depth"},           {HasChildrenRole, "hasChildren"},
          {ExpandedRole, "expanded"}, {CollapsingRole, "collapsing"}, {RevealingRole, "revealing"}, {CompletedRole, "completed"},
          {TotalRole, "total"},       {SpacingRole, "spacing"}};
}

void SidebarTreeModel::toggle(const QString& id) {
  // An unknown id is ignored.
  if (const auto entry = state_->entryById(id.toStdString())) state_->toggleExpanded(*entry);
}

void SidebarTreeModel::finishCollapsing(const QString& id) { state_->finishCollapsingNode(id.toStdString()); }

void SidebarTreeModel::setFocusedRow(const QString& id) {
  // An empty id clears the focused row.
  state_->setFocusedRow(id.isEmpty() ? std::nullopt : std::optional(id.toStdString()));
}

bool SidebarTreeModel::handleKey(int key, int modifiers) {
  const auto treeKey = treeKeyOf(key);
  if (!treeKey) return false;
  // QML passes the modifiers as a plain int, rebuilt here into flags and split into shift,
  // control, alt and meta.
  const Qt::KeyboardModifiers flags = Qt::KeyboardModifiers::fromInt(static_cast<Qt::KeyboardModifiers::Int>(modifiers));
  const KeyModifiers mods{flags.testFlag(Qt::ShiftModifier), flags.testFlag(Qt::ControlModifier),
                          flags.testFlag(Qt::AltModifier), flags.testFlag(Qt::MetaModifier)};
  // A key with no command for these modifiers returns false, so the caller can let the event go
  // on.
  const auto command = itemTreeCommandForKey(*treeKey, mods);
  if (!command) return false;
  state_->run(*command);
  return true;
}

// 16 ms is about one frame at 60 Hz. The timer is tied to this object, so the work is dropped if
// the model is destroyed first.
void SidebarTreeModel::afterFrame(std::function<void()> work) { QTimer::singleShot(16, this, std::move(work)); }

// Read from the global kit rules on every call, so changes take effect at once.
bool SidebarTreeModel::reducedMotion() const { return KitRules::instance()->reducedMotion(); }

void SidebarTreeModel::focusRow(const std::string& id) { Q_EMIT focusRequested(QString::fromStdString(id)); }

}  // namespace velmo
