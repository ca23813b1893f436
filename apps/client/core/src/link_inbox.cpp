/*
 * Holds incoming links while nobody listens, then hands them to the first listener in arrival
 * order.
 */
#include "velmo/app_core/link_inbox.h"

namespace velmo {

void LinkInbox::deliver(std::string link) {
  if (links_.observerCount() == 0) {
    waiting_.push_back(std::move(link));
    return;
  }
  links_.emit(link);
}

Subscription LinkInbox::listen(std::function<void(const std::string&)> onLink) {
  auto subscription = links_.observable().subscribe(onLink);
  // Subscribed before the replay, so a link delivered during the replay goes straight to the
  // listener instead of being queued.
  for (const auto& link : std::exchange(waiting_, {})) onLink(link);
  return subscription;
}

}  // namespace velmo
