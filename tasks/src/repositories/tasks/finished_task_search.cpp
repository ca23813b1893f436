/*
 * Builds SQL conditions on `tasks` that match an already folded search needle, which `needleFor`
 * produces. Columns holding only ASCII are matched inside the database with instr(lower(...)).
 * Rows whose searched columns hold any non-ASCII character are read out, folded here with
 * containsFolded, and their ids are sent back as one JSON id list. `resolveTaskMatch` also
 * collects matching areas, projects, sections and live tags and ORs all of them into one
 * expression, while `resolveTitleMatch` checks the title alone.
 */
#include "finished_task_search.h"

#include <algorithm>
#include <set>

#include "id_list.h"
#include "velmo/search_text/search_folding.h"
#include "velmo/tasks/domain/white_space.h"

namespace velmo {
namespace {

using E = SqlExpression;

// SQL's lower() changes only ASCII letters, which is the whole of folding for
// ASCII text: such texts are decided in the database.
E asciiContains(const std::string& column, const std::string& needle) {
  // instr gives a 1-based position and 0 when absent, so "> 0" means found; the needle is bound as
  // an argument rather than spliced into the SQL.
  return E::withArgument("instr(lower(" + column + "), ?) > 0", needle);
}

// A BLOB cast gives the length in bytes and length() on text counts characters, so they differ
// only when a multi-byte UTF-8 character is present: "café" is 5 bytes and 4 characters. A NULL
// column gives NULL and never counts.
E hasNonAscii(const std::string& expression) {
  return E::literal("length(CAST(" + expression + " AS BLOB)) != length(" + expression + ")");
}

// Any number of ids travel as one argument; an empty list becomes "[]", whose json_each yields no
// rows, so it matches nothing.
E inJsonArray(const std::string& column, const std::vector<std::string>& values) {
  return E::withArgument(column + kInIdList, idListArgument(values));
}

}  // namespace

std::optional<std::string> FinishedTaskSearch::needleFor(std::optional<std::string_view> text) {
  std::string needle = foldSearchText(trimWhiteSpace(text.value_or("")));
  // Whitespace-only text, or text that folds to nothing, yields no needle.
  if (needle.empty()) return std::nullopt;
  return needle;
}

const std::set<std::string>& FinishedTaskSearch::tables() {
  static const std::set<std::string> searched{"tasks", "projects", "project_sections", "areas", "tags", "task_tags"};
  return searched;
}

std::vector<std::string> FinishedTaskSearch::matchingIds(const std::string& table, const SqlExpression& rows,
                                                         const std::string& textColumn, const std::string& needle) {
  std::vector<std::string> ids;
  for (const auto& row : database_.select("SELECT id, " + textColumn + " AS text FROM " + table + " WHERE " + rows.sql,
                                          rows.args)) {
    // Folding happens per row here, so every row passing `rows` is read, whether or not its text
    // is ASCII.
    if (containsFolded(row.optionalText("text"), needle)) ids.push_back(row.text("id"));
  }
  return ids;
}

std::vector<std::string> FinishedTaskSearch::matchingTaskIds(const SqlExpression& window,
                                                             const std::vector<std::string>& columns,
                                                             const std::string& needle) {
  std::vector<E> nonAscii;
  std::string selected = "tasks.id AS id";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    selected += ", tasks." + columns[i] + " AS c" + std::to_string(i);
    nonAscii.push_back(hasNonAscii("tasks." + columns[i]));
  }
  // Only rows with a non-ASCII character in a searched column leave the database.
  const E where = allOf({E::withArgument("tasks.access_scope_id = ?", scope_.accessScopeId), window, anyOf(nonAscii)});
  std::vector<std::string> ids;
  // The break pushes each task id at most once, even when both title and notes match.
  for (const auto& row : database_.select("SELECT " + selected + " FROM tasks WHERE " + where.sql, where.args)) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (containsFolded(row.optionalText("c" + std::to_string(i)), needle)) {
        ids.push_back(row.text("id"));
        break;
      }
    }
  }
  return ids;
}

SqlExpression FinishedTaskSearch::inScope() const {
  return E::withArgument("access_scope_id = ?", scope_.accessScopeId);
}

SqlExpression FinishedTaskSearch::resolveTaskMatch(const SqlExpression& window, const std::string& needle) {
  // Area ids are gathered first because a project also matches when its area matched.
  const auto areaIds = matchingIds("areas", inScope(), "title", needle);
  const std::set<std::string> areas(areaIds.begin(), areaIds.end());
  std::vector<std::string> projectIds;
  for (const auto& row :
       database_.select("SELECT id, title, area_id FROM projects WHERE access_scope_id = ?", {scope_.accessScopeId})) {
    const auto area = row.optionalText("area_id");
    // A project with no area_id can match only by its own title.
    if (containsFolded(row.optionalText("title"), needle) || (area && areas.contains(*area))) {
      projectIds.push_back(row.text("id"));
    }
  }
  const auto sectionIds = matchingIds("project_sections", inScope(), "title", needle);
  const auto tagIds = matchingIds("tags", E::withArgument("user_id = ? AND deleted_at IS NULL", scope_.userId), "name", needle);
  // Only non-ASCII task rows inside the window are folded here; the ASCII ones are left to
  // asciiContains in the returned expression.
  const auto taskIds = matchingTaskIds(window, {"title", "notes"}, needle);

  E tagged = inJsonArray("tag_id", tagIds);
  // Wraps the tag-id condition in a subquery, so a task matches through any live task_tags row
  // that names a matched tag.
  tagged.sql = "tasks.id IN (SELECT task_id FROM task_tags WHERE deleted_at IS NULL AND " + tagged.sql + ")";
  return anyOf({asciiContains("tasks.title", needle), asciiContains("tasks.notes", needle),
                inJsonArray("tasks.id", taskIds), inJsonArray("tasks.project_id", projectIds),
                inJsonArray("tasks.section_id", sectionIds), inJsonArray("tasks.area_id", areaIds), tagged});
}

SqlExpression FinishedTaskSearch::resolveTitleMatch(const SqlExpression& window, const std::string& needle) {
  // The same split as above, limited to the title column.
  return anyOf({asciiContains("tasks.title", needle), inJsonArray("tasks.id", matchingTaskIds(window, {"title"}, needle))});
}

}  // namespace velmo
