#include "velmo/sync_engine/change_upload_pipeline.h"

#include <array>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/error_reporter.h"

namespace velmo {
namespace {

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
  return ClientChangeFailure::transient(Client::unknown, failure.cause());
}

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

ChangeUploadPipeline::ChangeUploadPipeline(PowerSyncClientChangeSource& source, Scheduler& storage,
                                           Scheduler& application, std::shared_ptr<ClientChangeTransport> transport,
                                           Hooks hooks)
    : source_(source),
      storage_(storage),
      application_(application),
      transport_(std::move(transport)),
      hooks_(std::move(hooks)) {}

void ChangeUploadPipeline::uploadNext(Callback<Outcome<bool>> done) {
  storage_.post([this, done = std::move(done)]() mutable {
    std::optional<ClientChangeTransaction> transaction;
    try {
      transaction = source_.nextTransaction();
    } catch (...) {
      application_.post([done, error = std::current_exception()] { done(std::unexpected(error)); });
      return;
    }
    application_.post([this, transaction = std::move(transaction), done = std::move(done)]() mutable {
      if (!transaction) {
        done(false);
        return;
      }
      send(std::move(*transaction), std::move(done));
    });
  });
}

void ChangeUploadPipeline::send(ClientChangeTransaction transaction, Callback<Outcome<bool>> done) {
  auto changes = transaction.changes;
  auto key = transaction.idempotencyKey;
  transport_->apply(std::move(changes), std::move(key), [this, transaction = std::move(transaction),
                                         done = std::move(done)](Outcome<std::vector<ClientChange>> result) mutable {
    if (result) {
      finish(transaction, !result->empty(), std::move(done));
      return;
    }
    try {
      std::rethrow_exception(result.error());
    } catch (const ClientChangeFailure& failure) {
      // A batch refused as a whole: every change of it counts as refused.
      if (!failure.isTransient()) return finish(transaction, true, std::move(done));
      failed(result.error(), std::move(done));
    } catch (...) {
      done(std::unexpected(result.error()));
    }
  });
}

void ChangeUploadPipeline::finish(const ClientChangeTransaction& transaction, bool refused,
                                  Callback<Outcome<bool>> done) {
  storage_.post([this, transaction, refused, done = std::move(done)]() mutable {
    std::exception_ptr error;
    try {
      source_.complete(transaction);
    } catch (...) {
      error = std::current_exception();
    }
    application_.post([this, refused, error, done = std::move(done)] {
      if (error) return done(std::unexpected(error));
      if (!refused) lastReportedReason_.reset();
      if (hooks_.publish) hooks_.publish(refused ? UploadOutcome::refused : UploadOutcome::applied);
      done(true);
    });
  });
}

void ChangeUploadPipeline::failed(std::exception_ptr error, Callback<Outcome<bool>> done) {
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
  if (std::exchange(refused_, refused) != refused) changes_.emit(refused);
}

}  // namespace velmo
