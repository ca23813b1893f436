/*
 * Builds the transfer stack for one account and returns its controller. A single HttpCancellation
 * is shared by the file transport, the upload gate, the worker and the controller, so a cancel
 * from the controller also reaches requests in flight. The worker and the controller share the
 * same store, and the worker and the file checks share the managed files object.
 */
#include "velmo/attachment_transfers/account_transfers.h"

namespace velmo {

std::shared_ptr<TaskAttachmentTransferController> makeAccountTransfers(const AccountTransferInputs& in) {
  auto cancellation = std::make_shared<HttpCancellation>();
  auto store = std::make_shared<FacadeTransferStore>(*in.facade, in.userId, in.clock);
  auto files = std::make_shared<ManagedAttachmentFiles>(in.storageRoot, in.userId);
  auto worker = std::make_shared<RemoteTaskAttachmentTransferWorker>(TransferWorkerPorts{
      .transfers = in.transfers,
      .session = in.session,
      .transport = std::make_shared<HttpTaskAttachmentFileTransport>(in.storageClient, cancellation),
      .store = store,
      .gate = std::make_shared<PendingUploadsGate>(in.pendingCount, in.clock, *in.application, cancellation),
      .files = files,
      .application = in.application,
      .fileThread = in.fileThread,
      .cancellation = cancellation,
      .report = in.report});
  // Without a session, sessionBecameValid stays empty. Transfers count as configured only when a
  // backend transfers object is also given.
  BackendSession* session = in.session;
  return std::make_shared<TaskAttachmentTransferController>(TaskAttachmentTransferController::Inputs{
      .coordinator = std::make_shared<TaskAttachmentTransferCoordinator>(worker),
      .store = store,
      .files = std::make_shared<ManagedFileChecks>(files, *in.fileThread, *in.application),
      .cancellation = cancellation,
      .sessionBecameValid = session ? std::function<Observable<bool>()>([session] { return session->becameValid(); })
                                    : std::function<Observable<bool>()>(),
      .backendConfigured = in.backendConfigured && in.transfers != nullptr,
      .application = in.application});
}

}  // namespace velmo
