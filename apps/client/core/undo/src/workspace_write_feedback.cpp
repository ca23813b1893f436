/*
 * Runs a workspace write and turns any failure into a toast and a diagnostics report.
 * runWorkspaceWriteWith packs the write, its message and its callbacks into a shared Attempt and
 * runs it. run calls the write and answers done at most once. On failure, showFailure picks the
 * toast: validation failures show their own message, missing items get a not-found sentence, and
 * any other failure gets a "Try again" button that reruns the same attempt through retry.
 */
#include "velmo/app_undo/workspace_write_feedback.h"

#include <map>
#include <memory>
#include <utility>

namespace velmo {

namespace {

void showMessage(AppToasts& toasts, std::string message) {
  toasts.show(AppToast{kWriteErrorToastId, AppToastTone::error, std::move(message), std::nullopt, std::nullopt,
                       kToastDuration});
}

struct Attempt : std::enable_shared_from_this<Attempt> {
  std::string failureMessage;
  WorkspaceAttempt write;
  // Held weakly: a "Try again" toast holds its attempt, and the toasts hold
  // the toast; a strong reference back would keep all three alive forever.
  std::weak_ptr<AppToasts> toasts;
  std::shared_ptr<WorkspaceDiagnostics> diagnostics;
  std::function<void()> onRetrySucceeded;

  void run(std::function<void(bool)> done) {
    // The flag is shared by every copy of the callback, so a write that answers twice, or throws
    // after answering, reports only its first result.
    auto once = std::make_shared<bool>(false);
    WorkspaceAttemptDone answer = [self = shared_from_this(), done = std::move(done), once](Result<void, TaskFailure> r) {
      if (std::exchange(*once, true)) return;
      const bool ok = r.has_value();
      if (!ok) self->showFailure(r.error());
      if (done) done(ok);
    };
    try {
      write(answer);
    } catch (...) {
      // A write that throws is reported like one that fails; if it had already answered, the flag
      // drops this second answer.
      answer(std::unexpected(mapTaskError(std::current_exception())));
    }
  }

  void showFailure(const TaskFailure& failure) {
    const auto shown = toasts.lock();
    if (const auto* validation = std::get_if<TaskValidationFailure>(&failure)) {
      // Validation failures only show their message: they are neither reported nor offered a
      // retry.
      if (shown) showMessage(*shown, validation->message);
      return;
    }
    // Every other failure is reported with the attempt's message, even when the toasts are gone
    // and nothing can be shown.
    diagnostics->reportCaughtError(std::make_exception_ptr(TaskFailureException(failure)), failureMessage);
    if (!shown) return;
    if (const auto* missing = std::get_if<TaskNotFoundFailure>(&failure)) {
      showMessage(*shown, notFoundMessage(*missing));
      return;
    }
    // With no duration the toast stays until it is pressed or replaced; pressing it runs the same
    // write again.
    shown->show(AppToast{kWriteErrorToastId, AppToastTone::error, failureMessage, std::nullopt,
                                   AppToastAction{"Try again", [self = shared_from_this()] { self->retry(); }},
                                   std::nullopt});
  }

  void retry() {
    run([self = shared_from_this()](bool ok) {
      // A retry answers through its own callback, not the original done, which has already heard
      // false; only a retry that succeeds calls onRetrySucceeded.
      if (ok && self->onRetrySucceeded) self->onRetrySucceeded();
    });
  }
};

}  // namespace

std::string notFoundMessage(const TaskNotFoundFailure& failure) {
  static const std::map<std::string, std::string> nouns = {
      {"task", "Task"}, {"project", "Project"}, {"project section", "Section"}, {"area", "Area"},
      {"tag", "Tag"},   {"smart list", "Smart List"}, {"checklist item", "Checklist Item"},
  };
  const auto noun = nouns.find(failure.kind);
  // Unknown kinds get a generic sentence; e.g. kind "tag" gives "That Tag is no longer available."
  if (noun == nouns.end()) return "That item is no longer available.";
  return "That " + noun->second + " is no longer available.";
}

void runWorkspaceWriteWith(std::string failureMessage, WorkspaceAttempt write, WorkspaceFeedback feedback,
                           std::function<void()> onRetrySucceeded, std::function<void(bool)> done) {
  auto attempt = std::make_shared<Attempt>();
  attempt->failureMessage = std::move(failureMessage);
  attempt->write = std::move(write);
  attempt->toasts = feedback.toasts;
  attempt->diagnostics = std::move(feedback.diagnostics);
  attempt->onRetrySucceeded = std::move(onRetrySucceeded);
  attempt->run(std::move(done));
}

}  // namespace velmo
