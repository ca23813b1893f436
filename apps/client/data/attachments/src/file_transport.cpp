/*
 * Moves attachment bytes to and from storage over an HTTP client, turns each reply into a transfer
 * outcome, and offers two waiting helpers. Upload and download both build their request through
 * requestFor, so each shares the connect timeout and the transport's cancellation. A reply that
 * never arrived goes through transportFailure, and a status outside 2xx goes through
 * failureForStorageStatus. cancellableWait calls back once, after a delay or on cancellation,
 * whichever comes first. PendingUploadsGate uses it to poll a pending-upload count until the count
 * is zero, the deadline passes or the transfer is cancelled.
 */
#include "velmo/attachment_transfers/file_transport.h"

#include <algorithm>

#include "velmo/backend/backend_errors.h"

namespace velmo {
namespace {

using Reason = BackendAttachmentTransferFailureReason;

// A transport error (no reply, a time-out, an abort) is the network's failure.
std::exception_ptr transportFailure(const std::exception_ptr& error) {
  // Rethrowing is the only way to test the type of the exception held by an exception_ptr.
  try {
    std::rethrow_exception(error);
  } catch (const BackendAttachmentTransferFailure&) {
    // Already a transfer failure, so it is passed on unchanged and keeps its own reason.
    return error;
  } catch (const HttpClientError&) {
    // The HTTP client error is wrapped as offline and kept as the cause.
    return std::make_exception_ptr(BackendAttachmentTransferFailure(Reason::offline, error));
  } catch (...) {
    // Any other error passes through as it is.
    return error;
  }
}

}  // namespace

BackendAttachmentTransferFailure failureForStorageStatus(int status) {
  // The cases are tested in order: any status of 500 or above is server, 404 is notFound, 429 is
  // rateLimited, and every other status is expired. For example, 503 gives server and 403 gives
  // expired.
  const Reason reason = status >= 500   ? Reason::server
                        : status == 404 ? Reason::notFound
                        : status == 429 ? Reason::rateLimited
                                        : Reason::expired;
  // No cause exception is attached; the status travels with the failure instead.
  return BackendAttachmentTransferFailure(reason, nullptr, status);
}

HttpRequest HttpTaskAttachmentFileTransport::requestFor(const BackendAttachmentTransferTicket& ticket) const {
  HttpRequest request = transferRequest(ticket);
  request.timeout = std::chrono::milliseconds(0);
  request.connectTimeout = std::chrono::seconds(20);
  // Every request shares cancellation_, so a single cancel() reaches all of this transport's
  // requests.
  request.cancellation = cancellation_;
  return request;
}

void HttpTaskAttachmentFileTransport::upload(const std::filesystem::path& file,
                                             const BackendAttachmentTransferTicket& ticket, Completion done) {
  HttpRequest request = requestFor(ticket);
  request.bodyFile = file;
  request.maxResponseBytes = 64 * 1024;  // a storage answer is small; never keep more
  client_->send(std::move(request), [done = std::move(done)](Outcome<HttpResponse> reply) {
    // No reply at all: an HTTP client error is reported as offline, and anything else is passed
    // through.
    if (!reply) return done(std::unexpected(transportFailure(reply.error())));
    // Only 200–299 counts as success. For example, 204 succeeds, while 304 fails as expired.
    if (reply->status < 200 || reply->status > 299) {
      return done(std::unexpected(std::make_exception_ptr(failureForStorageStatus(reply->status))));
    }
    // An upload's success carries no value.
    done({});
  });
}

void HttpTaskAttachmentFileTransport::download(const BackendAttachmentTransferTicket& ticket, std::int64_t maxBytes,
                                               std::function<void(AccountOutcome<std::string>)> done) {
  HttpRequest request = requestFor(ticket);
  // The cap is the smaller of the caller's limit and the ticket's limit, clamped to [0,
  // maxAttachmentDownloadBytes] before the cast to size_t. For example, 5 MB and 2 MB give 2 MB,
  // and -1 becomes 0 rather than wrapping to a huge size.
  request.maxResponseBytes = static_cast<std::size_t>(std::clamp<std::int64_t>(
      std::min(maxBytes, ticket.maxDownloadBytes), 0, maxAttachmentDownloadBytes));
  client_->send(std::move(request), [done = std::move(done)](Outcome<HttpResponse> reply) {
    if (!reply) return done(std::unexpected(transportFailure(reply.error())));
    if (reply->status < 200 || reply->status > 299) {
      return done(std::unexpected(std::make_exception_ptr(failureForStorageStatus(reply->status))));
    }
    // The body is moved into the completion.
    done(std::move(reply->body));
  });
}

void cancellableWait(Scheduler& scheduler, const std::shared_ptr<HttpCancellation>& cancellation,
                     std::chrono::milliseconds delay, std::function<void(bool cancelled)> done) {
  // The timer holds this state strongly and the listener holds it weakly; finished makes sure only
  // the first of the two ends the wait.
  struct Wait {
    std::function<void(bool)> done;
    Scheduler::TimerId timer = 0;
    std::uint64_t listener = 0;
    bool finished = false;
  };
  auto wait = std::make_shared<Wait>();
  wait->done = std::move(done);
  // The timer and the listener both lead here, and the second caller returns at once. A cancel
  // also drops the timer, and either end removes the listener.
  const auto finish = [&scheduler, cancellation](const std::shared_ptr<Wait>& state, bool cancelled) {
    if (state->finished) return;
    state->finished = true;
    if (state->listener != 0) cancellation->removeListener(state->listener);
    if (cancelled) scheduler.cancel(state->timer);
    state->done(cancelled);
  };
  // The timer's strong reference keeps the Wait alive until the timer fires or is cancelled.
  wait->timer = scheduler.postAfter(delay, [wait, finish] { finish(wait, false); });
  // Without a cancellation, only the timer can end the wait.
  if (!cancellation) return;
  // The listener runs inside cancel(): the waiter hears of it through the
  // scheduler, never from inside the cancel.
  std::weak_ptr<Wait> weak = wait;
  wait->listener = cancellation->addListener([&scheduler, weak, finish] {
    scheduler.post([weak, finish] {
      if (auto state = weak.lock()) finish(state, true);
    });
  });
}

// The deadline is fixed once here; every later poll compares against that same instant.
void PendingUploadsGate::waitForTaskSync(Completion done) { poll(clock_() + limit_, std::move(done)); }

void PendingUploadsGate::poll(Instant deadline, Completion done) {
  // self keeps the gate alive across the asynchronous count and the waits, since the lambdas use
  // this.
  pendingCount_([self = shared_from_this(), this, deadline, done = std::move(done)](AccountOutcome<std::int64_t> count) mutable {
    // Cancellation is checked first, so it wins even when the count is already zero.
    if (cancellation_ && cancellation_->cancelled()) {
      return done(std::unexpected(std::make_exception_ptr(TaskAttachmentTransferCancelled())));
    }
    // A failed count is not success: it is handled like a nonzero count and polled again until the
    // deadline.
    if (count && *count == 0) return done({});
    // Only strictly after the deadline; running out of time is reported as offline.
    if (clock_() > deadline) {
      return done(std::unexpected(
          std::make_exception_ptr(BackendAttachmentTransferFailure(Reason::offline, nullptr))));
    }
    // Waits pollInterval_ and then polls again; a cancel during the wait ends with
    // TaskAttachmentTransferCancelled.
    cancellableWait(scheduler_, cancellation_, pollInterval_,
                    [self, this, deadline, done = std::move(done)](bool cancelled) mutable {
                      if (cancelled) {
                        return done(std::unexpected(std::make_exception_ptr(TaskAttachmentTransferCancelled())));
                      }
                      poll(deadline, std::move(done));
                    });
  });
}

}  // namespace velmo
