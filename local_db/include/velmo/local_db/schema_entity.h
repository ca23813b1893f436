#pragma once

#include <string>
#include <string_view>

namespace velmo {

// One thing the schema creates in a new file: a table or an index.
class SchemaEntity {
 public:
  virtual ~SchemaEntity() = default;
  virtual std::string_view sqlName() const = 0;
  virtual std::string createStatement() const = 0;
};

}  // namespace velmo
