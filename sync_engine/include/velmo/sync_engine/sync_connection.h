#pragma once

#include <memory>
#include <optional>
#include <string>

#include "velmo/backend/outcome.h"
#include "velmo/sync_engine/change_upload_pipeline.h"
#include "velmo/sync_engine/sync_client.h"

namespace velmo {

class BackendSession;
class ErrorReportSink;

// The backend session as the sync connection sees it.
struct SyncSession {
  std::string token;  // the backend access token
  std::string userId;
  bool operator==(const SyncSession&) const = default;
};

class SyncSessionSource {
 public:
  virtual ~SyncSessionSource() = default;
  virtual std::optional<SyncSession> currentSession() const = 0;
  virtual bool sessionExpired() const = 0;
  // A renewed session; none when it cannot be renewed; a failure as the
  // backend gave it.
  virtual void refreshSession(Callback<Outcome<std::optional<SyncSession>>> done) = 0;
};

// The backend facade's session part as the session source. The session must
// outlive the adapter (the facade lives for the run).
class SyncSessionSourceAdapter final : public SyncSessionSource {
 public:
  explicit SyncSessionSourceAdapter(BackendSession& session) : session_(session) {}
  std::optional<SyncSession> currentSession() const override;
  bool sessionExpired() const override;
  void refreshSession(Callback<Outcome<std::optional<SyncSession>>> done) override;

 private:
  BackendSession& session_;
};

// How to reach the sync service, and where uploads go.
struct SyncConnection {
  std::shared_ptr<SyncSessionSource> sessionSource;
  std::string endpoint;  // the sync service's address
  std::shared_ptr<ClientChangeTransport> transport;
  std::shared_ptr<ErrorReportSink> reportError;  // upload failures worth reporting
};

// The sync client's backend connector for one connection: credentials from
// the backend session (renewed when expired or refused), uploads through the
// change upload pipeline, whose outcomes go to the engine.
class PowerSyncConnector final : public SyncClientConnector,
                                 public std::enable_shared_from_this<PowerSyncConnector> {
 public:
  // The schedulers must outlive the connector.
  PowerSyncConnector(const SyncConnection& connection, std::function<void(UploadOutcome)> onUploadOutcome,
                     std::shared_ptr<PowerSyncClientChangeSource> source, Scheduler& storage, Scheduler& application);

  void fetchCredentials(Callback<Outcome<std::optional<SyncCredentials>>> done) override;
  void invalidateCredentials() override { credentialsInvalidated_ = true; }
  void uploadData(Callback<Outcome<bool>> done) override { pipeline_->uploadNext(std::move(done)); }
  void abandonUploads() override { pipeline_->abandon(); }

 private:
  SyncCredentials credentialsOf(const SyncSession& session) const { return {endpoint_, session.token, session.userId}; }

  std::shared_ptr<SyncSessionSource> sessionSource_;
  std::string endpoint_;
  bool credentialsInvalidated_ = false;
  std::shared_ptr<ChangeUploadPipeline> pipeline_;
};

}  // namespace velmo
