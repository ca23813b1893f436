/*
 * Decides where a path may go. Checks run in order: onboarding, signing out, signed out, then
 * first sync. The last restorable task-list location is remembered for each signed-in user. The
 * opening destination is worked out from that memory, with an optional existence check that has a
 * time limit.
 */
#include "velmo/app_core/routing/route_redirect.h"

#include <memory>
#include <utility>

#include "velmo/app_core/routing/app_destinations.h"

namespace velmo {
namespace {

// While a signed-in user is signing out, every path goes to /signing-out. After that, /signing-out
// itself sends the user to /inbox or /auth.
std::optional<std::string> signingOutRedirect(std::string_view path, const SignInSnapshot& signIn) {
  if (signIn.signedIn && signIn.signingOut) {
    if (path != "/signing-out") return "/signing-out";
    return std::nullopt;
  }
  if (path == "/signing-out") return signIn.signedIn ? "/inbox" : "/auth";
  return std::nullopt;
}

}  // namespace

// Locations that are not id routes are answered true at once. A lookup may answer at once or
// later.
LocationCheck taskListLocationCheck(Scheduler& scheduler, TaskListLookup lookup, std::chrono::milliseconds limit) {
  return [&scheduler, lookup = std::move(lookup), limit](const std::string& location, std::function<void(bool)> answer) {
    const auto list = parseTaskListIdRoute(location);
    if (!list) {
      answer(true);
      return;
    }
    // Whichever comes first answers: the lookup or the time limit.
    struct Pending {
      std::function<void(bool)> answer;
      Scheduler::TimerId timer = 0;
    };
    // The timer and the lookup share one Pending. Taking the answer with std::exchange means it is
    // called once at most.
    auto pending = std::make_shared<Pending>(Pending{std::move(answer)});
    pending->timer = scheduler.postAfter(limit, [pending] {
      // When the time limit passes first, the list counts as missing.
      if (auto first = std::exchange(pending->answer, nullptr)) first(false);
    });
    try {
      lookup(*list, [pending, &scheduler](bool exists) {
        auto first = std::exchange(pending->answer, nullptr);
        if (!first) return;
        scheduler.cancel(pending->timer);
        first(exists);
      });
    } catch (...) {
      if (auto first = std::exchange(pending->answer, nullptr)) {
        scheduler.cancel(pending->timer);
        first(false);
      }
    }
  };
}

// Locations that are not restorable leave the previous entry as it was.
void AccountRouteMemory::record(std::string_view location, const std::string& userId) {
  if (!isRestorableTaskListLocation(location)) return;
  entry_ = Entry{std::string(location), userId};
}

void AccountRouteMemory::openingLocationFor(const std::function<std::string()>& fallback,
                                            const LocationCheck& stillExists,
                                            const std::optional<std::string>& userId,
                                            std::function<void(std::string)> done) {
  // If there is no entry, no user, or a different user, the memory is forgotten and the fallback
  // is used.
  if (!entry_ || !userId || entry_->userId != *userId) {
    entry_.reset();
    done(fallback());
    return;
  }
  const std::string remembered = entry_->location;
  // Without a check, the remembered location is trusted.
  if (!stillExists) {
    done(remembered);
    return;
  }
  stillExists(remembered, [remembered, fallback, done = std::move(done)](bool exists) {
    // fallback() runs only when the check answers no.
    done(exists ? remembered : fallback());
  });
}

void AccountRouteMemory::observeAuth(const SignInSnapshot& state) {
  if (state.signingOut) entry_.reset();
}

// Passing onboarding, signing out, sign-in and first sync lets a path stay, and it is recorded.
// Reaching /auth while signed in, or /first-sync once done, resolves the opening destination.
RedirectDecision redirectFor(std::string_view path, const RouteGate& gate, AccountRouteMemory& memory) {
  if (gate.onboardingRequired()) {
    if (path == "/onboarding") return RedirectStay{};
    return RedirectTo{"/onboarding"};
  }
  const SignInSnapshot signIn = gate.signIn();
  if (auto location = signingOutRedirect(path, signIn)) return RedirectTo{*location};
  if (!signIn.signedIn) {
    if (path == "/auth") return RedirectStay{};
    return RedirectTo{"/auth"};
  }
  const bool firstSyncDone = gate.firstSyncOpensApp();
  if (path != "/auth") {
    if (!firstSyncDone) {
      if (path == "/first-sync") return RedirectStay{};
      return RedirectTo{"/first-sync"};
    }
    if (path != "/first-sync") {
      // Onboarding that is already finished goes to /inbox.
      if (path == "/onboarding") return RedirectTo{"/inbox"};
      if (signIn.userId) memory.record(path, *signIn.userId);
      return RedirectStay{};
    }
  }
  return RedirectToOpening{signIn.userId};
}

}  // namespace velmo
