/*
 * Turns queued client changes into backend upload entries and backend failures into transient or
 * permanent client failures, and uploads them one transaction at a time. ChangeUploadPipeline
 * reads the next transaction on the storage scheduler, sends it through the transport from the
 * application scheduler, marks it complete on storage, then publishes the outcome on the
 * application scheduler. The pipeline's steps share one batch flag per upload, held in inFlight_;
 * abandon sets it, so every later step of that batch returns without calling back. RefusedChange
 * follows the published outcomes and remembers whether the last settled batch was refused.
 */
#include "velmo/sync_engine/change_upload_pipeline.h"

#include <array>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/error_reporter.h"

namespace velmo {
namespace {

// The operation's underlying value indexes the table (0 put, 1 patch, 2 del); at() throws
// std::out_of_range for any other value.
BackendChangeUploadEntry entryOf(const ClientChange& change) {
  static constexpr std::array kOperations = {BackendChangeUploadOperation::put, BackendChangeUploadOperation::patch,
                                             BackendChangeUploadOperation::del};
  return {kOperations.at(static_cast<std::size_t>(change.operation)), change.table, change.id, change.data};
}

}  // namespace

nlohmann::ordered_json ClientChange::toJson() const { return entryOf(*this).toJson(); }

std::string toString(TransientClientChangeReason reason) {
  static constexpr std::array<const char*, 5> kNames = {"network", "rateLimited", "authentication", "server",
                                                        "unknown"};
  return enumText("TransientClientChangeReason", kNames, reason);
}

ClientChangeFailure ClientChangeFailure::transient(TransientClientChangeReason reason, std::exception_ptr cause) {
  const std::string text =
      "TransientClientChangeFailure(" + toString(reason) + ", cause: " + describeError(cause) + ")";
  return ClientChangeFailure(reason, std::move(cause), text);
}

ClientChangeFailure ClientChangeFailure::permanent(std::exception_ptr cause) {
  const std::string text = "PermanentClientChangeFailure(cause: " + describeError(cause) + ")";
  return ClientChangeFailure(std::nullopt, std::move(cause), text);
}

// Permanent failures count as expected, and so do the transient reasons network, rateLimited and
// authentication; server and unknown are unexpected, and only those reach the error reporter in
// failed().
bool ClientChangeFailure::isExpected() const {
  if (!isTransient()) return true;
  return reason() == TransientClientChangeReason::network || reason() == TransientClientChangeReason::rateLimited ||
         reason() == TransientClientChangeReason::authentication;
}

ClientChangeFailure toClientChangeFailure(const BackendChangeUploadFailure& failure) {
  using Backend = BackendChangeUploadFailureReason;
  using Client = TransientClientChangeReason;
  switch (failure.reason()) {
    case Backend::offline: return ClientChangeFailure::transient(Client::network, failure.cause());
    case Backend::rateLimited: return ClientChangeFailure::transient(Client::rateLimited, failure.cause());
    case Backend::unauthenticated: return ClientChangeFailure::transient(Client::authentication, failure.cause());
    case Backend::server: return ClientChangeFailure::transient(Client::server, failure.cause());
    case Backend::unknown: return ClientChangeFailure::transient(Client::unknown, failure.cause());
    case Backend::rejected: return ClientChangeFailure::permanent(failure.cause());
  }
  // Reached only for a reason value outside the enumerators handled above, which is treated as
  // unknown.
  return ClientChangeFailure::transient(Client::unknown, failure.cause());
}

// Entries are built in the same order as the changes, so each position the backend returns indexes
// both lists: positions {0, 2} of three changes give back the first and the third change as
// refused.
void ClientChangeTransportAdapter::apply(std::vector<ClientChange> changes, std::string idempotencyKey,
                                         Callback<Outcome<std::vector<ClientChange>>> done) {
  std::vector<BackendChangeUploadEntry> entries;
  entries.reserve(changes.size());
  for (const auto& change : changes) entries.push_back(entryOf(change));
  upload_.apply(std::move(entries), std::move(idempotencyKey),
                [changes = std::move(changes), done = std::move(done)](ChangeUploadResult result) {
    if (!result) {
      done(std::unexpected(std::make_exception_ptr(toClientChangeFailure(result.error()))));
      return;
    }
    std::vector<ClientChange> refused;
    for (int position : *result) refused.push_back(changes.at(static_cast<std::size_t>(position)));
    done(std::move(refused));
  });
}

std::shared_ptr<ChangeUploadPipeline> ChangeUploadPipeline::create(std::shared_ptr<PowerSyncClientChangeSource> source,
                                                                   Scheduler& storage, Scheduler& application,
                                                                   std::shared_ptr<ClientChangeTransport> transport,
                                                                   Hooks hooks) {
  // The pipeline must be owned by a shared_ptr, because every asynchronous step reaches it through
  // weak_from_this and is dropped once it is gone.
  return std::shared_ptr<ChangeUploadPipeline>(
      new ChangeUploadPipeline(std::move(source), storage, application, std::move(transport), std::move(hooks)));
}

ChangeUploadPipeline::ChangeUploadPipeline(std::shared_ptr<PowerSyncClientChangeSource> source, Scheduler& storage,
                                           Scheduler& application, std::shared_ptr<ClientChangeTransport> transport,
                                           Hooks hooks)
    : source_(std::move(source)),
      storage_(storage),
      application_(application),
      transport_(std::move(transport)),
      hooks_(std::move(hooks)) {}

// Clears inFlight_ at once, so uploadNext can start a new batch, and sets the old batch's flag so
// its pending steps never call their done.
void ChangeUploadPipeline::abandon() {
  if (inFlight_) *std::exchange(inFlight_, nullptr) = true;
}

void ChangeUploadPipeline::uploadNext(Callback<Outcome<bool>> done) {
  // Two batches at once could reach the backend out of order.
  if (inFlight_) return done(std::unexpected(std::make_exception_ptr(std::logic_error("An upload is in flight."))));
  auto batch = inFlight_ = std::make_shared<std::atomic<bool>>(false);
  storage_.post([source = source_, application = &application_, weak = weak_from_this(), batch,
                 done = std::move(done)]() mutable {
    if (*batch) return;
    // Any exception from nextTransaction becomes the error outcome instead of escaping the storage
    // task.
    Outcome<std::optional<ClientChangeTransaction>> next = std::nullopt;
    try {
      next = source->nextTransaction();
    } catch (...) {
      next = currentError();
    }
    application->post([weak, batch, next = std::move(next), done = std::move(done)]() mutable {
      const auto self = weak.lock();
      if (!self || *batch) return;
      // With no transaction or an error the batch ends here; with a transaction, inFlight_ stays
      // set until send settles it.
      if (!next || !*next) self->inFlight_.reset();
      if (!next) return done(std::unexpected(next.error()));
      // false tells the caller the queue is empty; true comes only from finish after a transaction
      // was completed.
      if (!*next) return done(false);
      self->send(std::move(**next), batch, std::move(done));
    });
  });
}

void ChangeUploadPipeline::send(ClientChangeTransaction transaction, BatchState batch, Callback<Outcome<bool>> done) {
  // The changes and key are copied because the transaction itself moves into the callback for
  // finish.
  auto changes = transaction.changes;
  auto key = transaction.idempotencyKey;
  transport_->apply(std::move(changes), std::move(key), [weak = weak_from_this(), batch, transaction = std::move(transaction),
                                         done = std::move(done)](Outcome<std::vector<ClientChange>> result) mutable {
    const auto self = weak.lock();
    if (!self || *batch) return;
    // A reply with refused changes still completes the transaction, removing it from the queue,
    // but publishes refused instead of applied.
    if (result) return self->finish(transaction, !result->empty(), batch, std::move(done));
    try {
      std::rethrow_exception(result.error());
    } catch (const ClientChangeFailure& failure) {
      // A batch refused as a whole: every change of it counts as refused.
      if (!failure.isTransient()) return self->finish(transaction, true, batch, std::move(done));
      // A transient failure leaves the transaction in the queue for the next uploadNext; an
      // exception of any other type is passed back unchanged.
      self->failed(result.error(), std::move(done));
    } catch (...) {
      self->inFlight_.reset();
      done(std::unexpected(result.error()));
    }
  });
}

void ChangeUploadPipeline::finish(const ClientChangeTransaction& transaction, bool refused, BatchState batch,
                                  Callback<Outcome<bool>> done) {
  storage_.post([source = source_, application = &application_, weak = weak_from_this(), transaction, refused, batch,
                 done = std::move(done)]() mutable {
    // Abandoned: the queue may have been emptied and refilled since it was read.
    if (*batch) return;
    std::exception_ptr error;
    try {
      // The transaction is completed on the storage scheduler, where the source may be used.
      source->complete(transaction);
    } catch (...) {
      error = std::current_exception();
    }
    application->post([weak, refused, error, batch, done = std::move(done)] {
      const auto self = weak.lock();
      if (!self || *batch) return;
      self->inFlight_.reset();
      if (error) return done(std::unexpected(error));
      // An applied batch forgets the last reported reason, so the next failure of any reason may
      // be reported again.
      if (!refused) self->lastReportedReason_.reset();
      if (self->hooks_.publish) self->hooks_.publish(refused ? UploadOutcome::refused : UploadOutcome::applied);
      done(true);
    });
  });
}

// Publishes transientFailure, asks for a session refresh on authentication failures, and reports
// only an unexpected reason that differs from the last one reported.
void ChangeUploadPipeline::failed(std::exception_ptr error, Callback<Outcome<bool>> done) {
  inFlight_.reset();
  try {
    std::rethrow_exception(error);
  } catch (const ClientChangeFailure& failure) {
    if (hooks_.publish) hooks_.publish(UploadOutcome::transientFailure);
    if (failure.reason() == TransientClientChangeReason::authentication && hooks_.refreshSession) {
      try {
        hooks_.refreshSession();
      } catch (...) {
        // The failure passed back stays the upload's own.
      }
    }
    // Example: server, server gives one report; server, network, server reports server twice,
    // since network replaced it in between.
    if (failure.reason() != lastReportedReason_) {
      lastReportedReason_ = failure.reason();
      if (!failure.isExpected() && hooks_.reporter) {
        hooks_.reporter->report({"Uploading changes", {}, failure.what()});
      }
    }
  }
  done(std::unexpected(error));
}

RefusedChange::RefusedChange(const Observable<UploadOutcome>& outcomes)
    : subscription_(outcomes.subscribe([this](const UploadOutcome& outcome) {
        if (outcome == UploadOutcome::applied) set(false);
        if (outcome == UploadOutcome::refused) set(true);
      })) {}

void RefusedChange::set(bool refused) {
  // Listeners hear only real changes: setting true twice emits once.
  if (std::exchange(refused_, refused) != refused) changes_.emit(refused);
}

}  // namespace velmo
