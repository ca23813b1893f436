#pragma once

#include <string_view>
#include <vector>

#include "velmo/title_parser/task_input_token.h"

namespace velmo {

// Carries tokens found in `previousText` over to `newText`, treating the edit
// as one replaced stretch (the texts compared from both ends): tokens before
// the stretch stay, tokens after it move with it, tokens it touches are
// dropped. The order of the tokens is kept.
std::vector<TaskInputToken> remapTaskInputTokenSpans(std::u16string_view newText,
                                                     const std::vector<TaskInputToken>& tokens,
                                                     std::u16string_view previousText);

}  // namespace velmo
