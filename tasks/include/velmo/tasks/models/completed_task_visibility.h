#pragma once

namespace velmo {

// How long finished tasks stay in their lists (a user preference).
enum class CompletedTaskVisibility { hideRightAway, untilLeaveList, untilEndOfDay };

}  // namespace velmo
