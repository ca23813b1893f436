/*
 * Tracks restore-frame nesting per thread: each RestoreFrameDepth takes the next depth when built
 * and gives it back when destroyed.
 */
#include "velmo/tasks/repositories/undo_restore.h"

namespace velmo::detail {
namespace {

thread_local int openRestoreFrames = 0;

}  // namespace

RestoreFrameDepth::RestoreFrameDepth() : depth_(++openRestoreFrames) {}

RestoreFrameDepth::~RestoreFrameDepth() { --openRestoreFrames; }

}  // namespace velmo::detail
