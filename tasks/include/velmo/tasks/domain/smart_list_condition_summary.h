#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "velmo/tasks/models/smart_list_condition.h"
#include "velmo/tasks/models/smart_list_enums.h"

namespace velmo {

// One piece of the line that sums up a smart list's conditions: plain text, or
// a value (a name, a date, a day count) that the page sets off from the text.
struct SmartListSummarySegment {
  std::string text;
  bool isValue = false;

  bool operator==(const SmartListSummarySegment&) const = default;
};

// The text alone, a value between square brackets: "Tagged ", "[Work]".
std::string toString(const SmartListSummarySegment& segment);
std::ostream& operator<<(std::ostream& out, const SmartListSummarySegment& segment);

// The display name of an area, project or tag id.
using SmartListNameOf = std::function<std::string(const std::string& id)>;

// The summary line, such as: Tagged [Work] · Deadline [This week]. Takes every
// stored condition, complete or not.
std::vector<SmartListSummarySegment> smartListConditionSummarySegments(
    SmartListMatchMode matchMode, const std::vector<SmartListCondition>& conditions, const SmartListNameOf& areaName,
    const SmartListNameOf& projectName, const SmartListNameOf& tagName);

}  // namespace velmo
