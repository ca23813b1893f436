#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "velmo/base/scheduler.h"

namespace velmo {

// The sign-in state as routing reads it.
struct SignInSnapshot {
  bool signedIn = false;
  bool signingOut = false;  // a sign-out is running for the signed-in user
  std::optional<std::string> userId;
  bool operator==(const SignInSnapshot&) const = default;
};

// Tells whether a remembered list still exists; answers once, maybe later.
using LocationCheck = std::function<void(const std::string& location, std::function<void(bool)> answer)>;

// The last list a signed-in user had open in this run, for that user only.
// Never stored: a restart opens the list the preferences name.
class AccountRouteMemory {
 public:
  void record(std::string_view location, const std::string& userId);
  // The remembered list when it is this user's and still exists, else the fallback.
  void openingLocationFor(const std::function<std::string()>& fallback, const LocationCheck& stillExists,
                          const std::optional<std::string>& userId, std::function<void(std::string)> done);
  void observeAuth(const SignInSnapshot& state);

  struct Entry {
    std::string location;
    std::string userId;
  };
  const std::optional<Entry>& entry() const { return entry_; }

 private:
  std::optional<Entry> entry_;
};

// What routing reads, each time it runs, about where the user may be.
struct RouteGate {
  std::function<bool()> onboardingRequired;
  std::function<SignInSnapshot()> signIn;
  // The first sync is complete or was continued offline.
  std::function<bool()> firstSyncOpensApp;
  std::function<std::string()> openingDestination;
  LocationCheck locationCheck;  // may be empty: every location exists
};

struct TaskListIdRoute;

// Looks a project, area or smart list up once; answers whether it exists and
// is not in Recently Deleted (false on any failure).
using TaskListLookup = std::function<void(const TaskListIdRoute& list, std::function<void(bool exists)> answer)>;

// The location check the router uses before reopening a remembered list: a
// location that names no list exists; a list must be found within the limit,
// a late answer counts as not found.
LocationCheck taskListLocationCheck(Scheduler& scheduler, TaskListLookup lookup,
                                    std::chrono::milliseconds limit = std::chrono::seconds(2));

struct RedirectStay {
  bool operator==(const RedirectStay&) const = default;
};
struct RedirectTo {
  std::string location;
  bool operator==(const RedirectTo&) const = default;
};
// Go to the user's opening location, which the route memory decides.
struct RedirectToOpening {
  std::optional<std::string> userId;
  bool operator==(const RedirectToOpening&) const = default;
};
using RedirectDecision = std::variant<RedirectStay, RedirectTo, RedirectToOpening>;

// Onboarding first, then signing out, sign-in and the first sync; a user let
// in stays where he is (and the list is remembered) or goes to his opening list.
RedirectDecision redirectFor(std::string_view path, const RouteGate& gate, AccountRouteMemory& memory);

}  // namespace velmo
