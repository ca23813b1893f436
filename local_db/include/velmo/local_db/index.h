#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmo/local_db/schema_entity.h"

namespace velmo {

enum class IndexKind { plain, unique };

// An index of the schema over one or more columns of one table, in column order.
class Index final : public SchemaEntity {
 public:
  Index(std::string_view name, IndexKind kind, std::string_view table, std::vector<std::string_view> columns)
      : name_(name), kind_(kind), table_(table), columns_(std::move(columns)) {}

  std::string_view sqlName() const override { return name_; }
  std::string_view table() const { return table_; }
  const std::vector<std::string_view>& columns() const { return columns_; }
  bool isUnique() const { return kind_ == IndexKind::unique; }

  // "CREATE INDEX tasks_user_id ON tasks (user_id)". No IF NOT EXISTS: a new
  // schema is only ever created where none of its indexes exists.
  std::string createStatement() const override;

 private:
  std::string_view name_;
  IndexKind kind_;
  std::string_view table_;
  std::vector<std::string_view> columns_;
};

}  // namespace velmo
