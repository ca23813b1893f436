/*
 * Gives the transfer controller its store by running AttachmentTransferRows operations through
 * facade_ against the core's database and delivering their outcomes to callbacks. Each call builds
 * a fresh AttachmentTransferRows from userId_ and clock_, so no rows object is shared between
 * calls.
 */
#include "velmo/attachment_transfers/transfer_store.h"

namespace velmo {

Subscription FacadeTransferStore::watchActionable(
    std::function<void(std::shared_ptr<const TaskAttachmentTransferRecords>)> onRows,
    std::function<void(std::exception_ptr)> onError) {
  // The watch reads with the static query and needs only the database and the user id.
  return facade_.watch<TaskAttachmentTransferRecords>(
      [userId = userId_](LocalDataCore& core) { return AttachmentTransferRows::watchActionable(*core.database, userId); },
      std::move(onRows), std::move(onError));
}

void FacadeTransferStore::actionable(Answer<TaskAttachmentTransferRecords> done) {
  facade_.run([userId = userId_, clock = clock_](
                  LocalDataCore& core) { return AttachmentTransferRows(*core.database, userId, clock).actionable(true); },
              std::function<void(AccountOutcome<TaskAttachmentTransferRecords>)>(std::move(done)));
}

void FacadeTransferStore::recordFor(const std::string& attachmentId,
                                    Answer<std::optional<TaskAttachmentTransferRecord>> done) {
  facade_.run([userId = userId_, clock = clock_, attachmentId](LocalDataCore& core) {
    return AttachmentTransferRows(*core.database, userId, clock).recordFor(attachmentId);
  }, std::function<void(AccountOutcome<std::optional<TaskAttachmentTransferRecord>>)>(std::move(done)));
}

void FacadeTransferStore::write(std::function<void(AttachmentTransferRows&)> change, Completion done) {
  facade_.run(
      [userId = userId_, clock = clock_, change = std::move(change)](LocalDataCore& core) {
        AttachmentTransferRows rows(*core.database, userId, clock);
        // The whole change runs inside a single facade_.run call.
        change(rows);
        // The bool only carries success through facade_.run; done receives no value.
        return true;
      },
      std::function<void(AccountOutcome<bool>)>([done = std::move(done)](AccountOutcome<bool> answer) {
        if (!answer) return done(std::unexpected(answer.error()));
        done({});
      }));
}

}  // namespace velmo
