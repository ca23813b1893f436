/*
 * Serves file requests for one user's attachments, running file work on the file thread and
 * answering on the application thread. withManagedFile first checks whether the managed file is on
 * the device; when it is not, it asks the account's transfer controller to download it.
 * readFileBytes and previewCopy wait for that step, then run a second file-thread job that reads a
 * prefix or makes a preview copy.
 */
#include "velmo/attachment_transfers/attachment_file_gateway.h"

namespace velmo {

NativeTaskAttachmentFileGateway::NativeTaskAttachmentFileGateway(Inputs inputs)
    : in_(std::move(inputs)),
      files_(std::make_shared<ManagedAttachmentFiles>(in_.storageRoot, in_.userId)),
      cleanup_(in_.storageRoot) {}

void NativeTaskAttachmentFileGateway::prepare(std::vector<std::filesystem::path> picked,
                                              std::vector<TaskAttachment> existing, std::string taskId,
                                              Answer<TaskAttachmentSelection> done) {
  FileWork(*in_.fileThread, *in_.application)
      .run([picked = std::move(picked), existing = std::move(existing), taskId = std::move(taskId),
            context = AttachmentPreparationContext{files_, in_.userId, in_.accessScopeId, in_.clock, in_.newId}] {
        return prepareAttachments(picked, existing, taskId, context);
      }, std::move(done));
}

void NativeTaskAttachmentFileGateway::withManagedFile(const TaskAttachment& attachment, Completion then) {
  FileWork(*in_.fileThread, *in_.application)
      .run([files = files_, attachment] { return files->exists(attachment); },
           std::function<void(AccountOutcome<bool>)>(
               [transfers = in_.transfers, attachment, then = std::move(then)](AccountOutcome<bool> present) {
                 // A failed existence check counts as absent and leads to a download attempt.
                 if (present && *present) return then({});
                 auto controller = transfers ? transfers() : nullptr;
                 // With no transfer controller available, the caller gets an offline transfer
                 // failure instead of waiting.
                 if (!controller) {
                   return then(std::unexpected(std::make_exception_ptr(
                       BackendAttachmentTransferFailure(BackendAttachmentTransferFailureReason::offline, nullptr))));
                 }
                 controller->ensureLocal(attachment).then(then);
               }));
}

void NativeTaskAttachmentFileGateway::readFileBytes(const TaskAttachment& attachment, std::size_t limit,
                                                    Answer<std::optional<std::string>> done) {
  // The callback holds the gateway until the answer arrives, and shared_from_this requires the
  // gateway to be owned by a shared_ptr. A failed check or download is passed on unchanged.
  withManagedFile(attachment, [self = shared_from_this(), attachment, limit, done = std::move(done)](AccountOutcome<void> ready) {
    if (!ready) return done(std::unexpected(ready.error()));
    FileWork(*self->in_.fileThread, *self->in_.application)
        .run([copies = AttachmentFileCopies(self->files_, self->in_.previewRoot), attachment, limit] {
          return copies.readPrefix(attachment, limit);
        }, done);
  });
}

void NativeTaskAttachmentFileGateway::previewCopy(const TaskAttachment& attachment, Answer<std::filesystem::path> done) {
  withManagedFile(attachment, [self = shared_from_this(), attachment, done = std::move(done)](AccountOutcome<void> ready) {
    if (!ready) return done(std::unexpected(ready.error()));
    FileWork(*self->in_.fileThread, *self->in_.application)
        .run([copies = AttachmentFileCopies(self->files_, self->in_.previewRoot), attachment] {
          return copies.previewCopy(attachment);
        }, done);
  });
}

// Runs at once on the calling thread, not as a file-thread job.
void NativeTaskAttachmentFileGateway::cleanup(const TaskAttachment& attachment) { cleanup_.cleanup(attachment); }

}  // namespace velmo
