// Reads any bytes as the JSON columns of replicated rows: the recurrence
// patterns and the smart-list conditions document. A text that is not one
// may only throw FormatError; a document that is read must be written and
// read back to the same conditions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "velmo/base/errors.h"
#include "velmo/tasks/mappers/task_recurrence_rule_columns.h"
#include "velmo/tasks/models/smart_list_conditions_json.h"

namespace {

using namespace velmo;

void require(bool condition) {
  if (!condition) std::abort();
}

template <class Read>
void tolerate(Read read) {
  try {
    read();
  } catch (const FormatError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tolerate([&] { (void)decodeTaskRecurrenceDaysOfWeek(text); });
  tolerate([&] { (void)decodeTaskRecurrenceMonthlyPatterns(text); });
  tolerate([&] { (void)decodeTaskRecurrenceYearlyPatterns(text); });
  tolerate([&] {
    const auto conditions = decodeSmartListConditions(text);
    const auto mode = decodeSmartListMatchMode(text);
    const std::string written = encodeSmartListConditions(conditions, mode);
    require(decodeSmartListConditions(written) == conditions);
    require(decodeSmartListMatchMode(written) == mode);
  });
  return 0;
}
