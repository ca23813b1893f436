#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recognized_token.h"

namespace velmo::title_parser_detail {

// The line as typed and its case-folded copy, whose offsets are the same.
struct FoldedLine {
  std::u16string_view text;
  std::u16string folded;
};

// "+Name", "in Name" and "into Name" for each project and then each area.
Candidates destinationCandidates(const FoldedLine& line, const std::vector<std::u16string>& projectNames,
                                 const std::vector<std::u16string>& areaNames);

// "#Name" for each tag.
Candidates tagCandidates(const FoldedLine& line, const std::vector<std::u16string>& tagNames);

// "/Name" for each section, also right after a destination ("+Work/Planning").
Candidates sectionCandidates(const FoldedLine& line, const std::vector<std::u16string>& sectionNames,
                             const Candidates& destinations);

}  // namespace velmo::title_parser_detail
