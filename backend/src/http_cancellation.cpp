/*
 * Implements a cancellation token whose listeners run once when it is cancelled, and a client
 * wrapper that gives requests a shared token it can cancel and replace.
 */
#include <utility>
#include <vector>

#include "velmo/backend/http_client.h"

namespace velmo {

void HttpCancellation::cancel() {
  std::lock_guard lock(mutex_);
  // The exchange ensures listeners run at most once, however many times cancel() is called.
  if (cancelled_.exchange(true)) return;
  // Run under the lock: removeListener then waits for a listener that runs.
  for (const auto& [id, listener] : listeners_) listener();
}

std::uint64_t HttpCancellation::addListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  // Listeners added after cancellation run at once, and are still registered.
  if (cancelled_) listener();
  const std::uint64_t id = nextId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void HttpCancellation::removeListener(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // An unknown id is ignored.
  listeners_.erase(id);
}

void CancellableHttpClient::send(HttpRequest request, Callback<Outcome<HttpResponse>> done) {
  if (!request.cancellation) {
    std::lock_guard lock(mutex_);
    // Only requests without their own token join the current batch.
    request.cancellation = current_;
  }
  inner_->send(std::move(request), std::move(done));
}

void CancellableHttpClient::cancelInFlight() {
  std::shared_ptr<HttpCancellation> ended;
  {
    std::lock_guard lock(mutex_);
    // Requests sent afterwards get a fresh token; the old one is cancelled outside the lock.
    ended = std::exchange(current_, std::make_shared<HttpCancellation>());
  }
  ended->cancel();
}

}  // namespace velmo
