/*
 * Highlights one section for kDuration: flash records the id, notifies, and posts a timer that
 * clears the id and notifies again. A new flash cancels the pending timer. The shared alive flag
 * makes a timer callback that runs after destruction return without touching the object.
 */
#include "velmo/system_lists/section_flash.h"

namespace velmo {

SectionFlash::SectionFlash(Scheduler& scheduler, std::function<void()> changed)
    : scheduler_(scheduler), changed_(std::move(changed)) {}

SectionFlash::~SectionFlash() {
  *alive_ = false;
  if (timer_) scheduler_.cancel(timer_);
}

void SectionFlash::flash(std::string sectionId) {
  if (timer_) scheduler_.cancel(timer_);
  current_ = std::move(sectionId);
  timer_ = scheduler_.postAfter(kDuration, [this, alive = alive_] {
    if (!*alive) return;
    timer_ = 0;
    current_.reset();
    if (changed_) changed_();
  });
  if (changed_) changed_();
}

}  // namespace velmo
