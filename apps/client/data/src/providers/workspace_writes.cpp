/*
 * Provides a runner that performs a workspace write on the storage thread against the open
 * account's core. A failed result is turned into a TaskFailureException, so the answer carries the
 * error back.
 */
#include "velmo/data/providers/workspace_writes.h"

#include "velmo/base/error_reporting.h"
#include "velmo/data/providers/local_data_providers.h"

namespace velmo {

const Provider<WorkspaceWriteRunner> workspaceWriteRunnerProvider(
    "workspaceWriteRunnerProvider", [](ProviderRef& ref) -> WorkspaceWriteRunner {
      LocalDataStorage* storage = ref.watch(localDataStorageProvider);
      return [storage](const std::string& failureText, WorkspaceWrite write, std::function<void(bool)> done) {
        storage->run(
            [write = std::move(write)](LocalDataCore& core) {
              const auto result = write(openAccountCore(core));
              if (!result) throw TaskFailureException(result.error());
              return true;
            },
            [failureText, done = std::move(done)](LocalDataStorage::Answer<bool> answer) {
              // A failure is reported with the caller's text before done sees false. A null done
              // is allowed.
              if (!answer) reportUnexpectedError(answer.error(), failureText);
              if (done) done(answer.has_value());
            });
      };
    });

}  // namespace velmo
