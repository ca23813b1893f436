/*
 * Builds the display text for one recently deleted group: a " · "-separated summary of its counts,
 * a confirmation message for permanent deletion, and a qualified name for each item type. Both
 * methods turn each nonzero count into an "N noun" phrase through counted. The confirmation
 * message joins those phrases with listed into an English list with a serial comma. When the group
 * has no attachments, the message falls back to a sentence built from the group title.
 */
#include "velmo/tasks/repositories/recently_deleted_repository.h"

namespace velmo {
namespace {

struct Count {
  int count;
  const char* singular;
  const char* plural;
};

std::string counted(const Count& part) {
  // A count of exactly 1 takes the singular and every other count takes the plural, so {3, "Task",
  // "Tasks"} gives "3 Tasks" and {1, …} gives "1 Task".
  return std::to_string(part.count) + " " + (part.count == 1 ? part.singular : part.plural);
}

// "a", "a and b", "a, b, and c".
std::string listed(const std::vector<std::string>& parts) {
  // An empty list gives an empty string.
  if (parts.size() <= 2) return parts.size() == 2 ? parts[0] + " and " + parts[1] : parts.empty() ? "" : parts[0];
  std::string text;
  // Every part but the last gets a comma, so {"a", "b", "c"} becomes "a, b, " and then "a, b, and
  // c".
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) text += parts[i] + ", ";
  return text + "and " + parts.back();
}

}  // namespace

std::string toString(RecentlyDeletedItemType type) {
  static constexpr const char* names[] = {"task", "area", "project", "projectSection", "smartList"};
  // The array is indexed by the enum's underlying value, so its order must match the enum's
  // declaration order.
  return std::string("RecentlyDeletedItemType.") + names[static_cast<int>(type)];
}

std::string RecentlyDeletedGroup::summary() const {
  const Count counts[] = {{areaCount, "Area", "Areas"},
                          {projectCount, "Project", "Projects"},
                          {projectSectionCount, "Project Section", "Project Sections"},
                          {smartListCount, "Smart List", "Smart Lists"},
                          {taskCount, "Task", "Tasks"}};
  std::string text;
  for (const auto& part : counts) {
    // Zero and negative counts are left out, so a group with all counts at zero gets an empty
    // summary.
    if (part.count <= 0) continue;
    text += (text.empty() ? "" : " · ") + counted(part);
  }
  return text;
}

std::string RecentlyDeletedGroup::permanentDeleteConfirmationMessage() const {
  // Zero or negative attachment counts take this title-based sentence, even when other counts are
  // set.
  if (attachmentCount < 1) {
    return "This permanently removes " + title + " and its related content. This action cannot be undone.";
  }
  const Count counts[] = {{areaCount, "area", "areas"},
                          {projectCount, "project", "projects"},
                          {projectSectionCount, "project section", "project sections"},
                          {taskCount, "task", "tasks"}};
  std::vector<std::string> parts;
  for (const auto& part : counts) {
    if (part.count > 0) parts.push_back(counted(part));
  }
  // Smart lists are not listed here, and attachments always come last. For example, 1 project, 2
  // tasks and 3 attachments give "1 project, 2 tasks, and 3 attachments will be deleted
  // permanently…".
  parts.push_back(counted({attachmentCount, "attachment", "attachments"}));
  return listed(parts) + " will be deleted permanently. This action cannot be undone.";
}

}  // namespace velmo
