#include "velmo/data/providers/workspace_writes.h"

#include "velmo/base/error_reporting.h"

namespace velmo {

const Provider<WorkspaceWriteRunner> workspaceWriteRunnerProvider(
    "workspaceWriteRunnerProvider", [](ProviderRef&) -> WorkspaceWriteRunner {
      return [](const std::string& failureText, const WorkspaceWrite& write) {
        std::exception_ptr error;
        try {
          const auto result = write();
          if (result) return true;
          error = std::make_exception_ptr(TaskFailureException(result.error()));
        } catch (...) {
          error = std::current_exception();
        }
        reportUnexpectedError(error, failureText);
        return false;
      };
    });

}  // namespace velmo
