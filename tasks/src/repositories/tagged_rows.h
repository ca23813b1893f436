#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmo/local_db/sql_expression.h"
#include "velmo/local_db/sql_value.h"
#include "velmo/tasks/models/tag.h"

namespace velmo {

// Rows of a table that carries tags through a link table (projects and
// project_tags, areas and area_tags), read in one query.
struct TaggedTable {
  const char* table;       // "projects"
  const char* links;       // "project_tags"
  const char* linkColumn;  // "project_id"
};

// The table's rows left-joined with their live links and the user's live tags,
// limited by a condition on the table's columns, ordered by the row's sort key,
// then link creation, then the tag's sort key, then the row id.
inline SqlExpression taggedRowsQuery(const TaggedTable& shape, const std::string& userId,
                                     const SqlExpression& condition) {
  const std::string table = shape.table;
  const std::string links = shape.links;
  SqlExpression query{"SELECT " + table + ".*, " + links +
                          ".id AS link_id, tags.id AS linked_tag_id, tags.name AS linked_tag_name FROM " + table +
                          " LEFT JOIN " + links + " ON " + links + "." + shape.linkColumn + " = " + table + ".id AND " +
                          links + ".deleted_at IS NULL LEFT JOIN tags ON tags.id = " + links +
                          ".tag_id AND tags.user_id = ? AND tags.deleted_at IS NULL WHERE " + condition.sql +
                          " ORDER BY " + table + ".sort_key, " + links + ".created_at, tags.sort_key, " + table + ".id",
                      {userId}};
  query.args.insert(query.args.end(), condition.args.begin(), condition.args.end());
  return query;
}

// One value per row id, in the place of its first result row, with the tags
// of its rows in row order: `make(record, tags)` builds it.
template <class Value, class RowTable, class Make>
std::vector<Value> assembleTaggedRows(const RowTable& table, const SqlRows& rows, Make make) {
  using Record = typename RowTable::Row;
  std::vector<std::string> order;
  std::unordered_map<std::string, std::pair<Record, std::vector<Tag>>> drafts;
  for (const auto& result : rows) {
    Record row = table.map(result);
    auto [draft, isNew] = drafts.try_emplace(row.id, row, std::vector<Tag>{});
    if (isNew) order.push_back(row.id);
    const auto tagId = result.optionalText("linked_tag_id");
    if (result.optionalText("link_id") && tagId) {
      draft->second.second.push_back(Tag{.id = *tagId, .name = result.text("linked_tag_name")});
    }
  }
  std::vector<Value> values;
  values.reserve(order.size());
  for (const auto& id : order) {
    auto& [row, tags] = drafts.at(id);
    values.push_back(make(row, canonicalAssignedTags(tags)));
  }
  return values;
}

}  // namespace velmo
