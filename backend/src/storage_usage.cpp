/*
 * Turns the reply of the api procedure get_task_attachment_storage_usage into a
 * BackendStorageUsageSnapshot and sorts every failure into offline, unauthenticated or server.
 * getUsage sends an empty object to that procedure through client_. Its callback parses the reply
 * with storageUsageFromResponse, which reads each byte count through integerMember. Any exception
 * from the transport or the parse goes to classifyAttachmentStorageUsageError, so done always
 * receives either a snapshot or a BackendStorageUsageFailure.
 */
#include <algorithm>
#include <cmath>

#include "backend_client.h"
#include "velmo/backend/attachment_transfers.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/base/errors.h"

namespace velmo {

using nlohmann::json;
using Reason = BackendStorageUsageFailureReason;

namespace {

// Used when quota_bytes is missing or below 1, so usageFraction never divides by zero for a parsed
// snapshot.
constexpr std::int64_t defaultQuotaBytes = 1'000'000'000;

// A missing member gives nullopt, but a member that is present and not a number, including null or
// a string such as "5", throws FormatError.
std::optional<std::int64_t> integerMember(const json& reply, const char* name) {
  const auto found = reply.find(name);
  if (found == reply.end()) return std::nullopt;
  if (!found->is_number()) throw FormatError(std::string("Unexpected value of ") + name);
  const double value = found->get<double>();
  // The bound keeps the cast inside the int64 range, whose maximum is about 9.22e18. The cast
  // truncates toward zero, so 12.9 reads as 12.
  if (!std::isfinite(value) || std::abs(value) > 9.0e18) throw FormatError(std::string("Unexpected value of ") + name);
  return static_cast<std::int64_t>(value);
}

std::string reasonText(Reason reason) {
  return enumText("BackendStorageUsageFailureReason", std::array{"offline", "unauthenticated", "server"}, reason);
}

}  // namespace

double BackendStorageUsageSnapshot::usageFraction() const {
  // A quota of 0 gives 0.0 instead of dividing by zero. Clamping keeps over-quota use at 1.0, so
  // 2,000 of 1,000 gives 1.0.
  if (quotaBytes < 1) return 0.0;
  return std::clamp(static_cast<double>(storedBytes) / static_cast<double>(quotaBytes), 0.0, 1.0);
}

BackendStorageUsageFailure::BackendStorageUsageFailure(Reason reason, std::exception_ptr cause)
    : ReasonedFailure(reason, cause,
                      "BackendStorageUsageFailure(" + reasonText(reason) + ", cause: " + describeError(cause) + ")") {}

BackendStorageUsageSnapshot storageUsageFromResponse(const json& reply) {
  if (!reply.is_object()) throw FormatError("Unexpected response format from get_task_attachment_storage_usage");
  BackendStorageUsageSnapshot snapshot;
  const auto quota = integerMember(reply, "quota_bytes");
  // Example: quota_bytes 0 with stored_bytes 5 gives {5, 1'000'000'000, 0}.
  snapshot.quotaBytes = quota && *quota >= 1 ? *quota : defaultQuotaBytes;
  snapshot.storedBytes = integerMember(reply, "stored_bytes").value_or(0);
  snapshot.recentlyDeletedBytes = integerMember(reply, "recently_deleted_bytes").value_or(0);
  return snapshot;
}

BackendStorageUsageFailure classifyAttachmentStorageUsageError(const std::exception_ptr& error) {
  try {
    // The first rethrow only picks out failures that are already classified and REST errors. Any
    // other exception falls through the empty catch to the network check.
    std::rethrow_exception(error);
  } catch (const BackendStorageUsageFailure& failure) {
    return failure;
  } catch (const RestError& rest) {
    const std::string& code = rest.code();
    // Besides HTTP 401 and 403, the three PGRST codes also count as sign-in problems. Any other
    // REST code is a server failure, so a RestError is never classified as offline.
    const bool unauthenticated =
        code == "401" || code == "403" || code == "PGRST301" || code == "PGRST302" || code == "PGRST303";
    return {unauthenticated ? Reason::unauthenticated : Reason::server, error};
  } catch (...) {
  }
  if (isNetworkError(error)) return {Reason::offline, error};
  // A second rethrow is needed because the network check has to run before the AuthError test.
  // Anything unmatched ends as server, for example a FormatError from parsing.
  try {
    std::rethrow_exception(error);
  } catch (const AuthError&) {
    return {Reason::unauthenticated, error};
  } catch (...) {
    return {Reason::server, error};
  }
}

void SupabaseBackendStorageUsage::getUsage(
    Callback<Result<BackendStorageUsageSnapshot, BackendStorageUsageFailure>> done) {
  client_->rpc("api", "get_task_attachment_storage_usage", nlohmann::ordered_json::object(),
               [done = std::move(done)](Outcome<json> reply) {
                 // The immediately invoked lambda keeps the transport failure and the parse
                 // failure on one path, so both reach done as a classified failure.
                 done([&]() -> Result<BackendStorageUsageSnapshot, BackendStorageUsageFailure> {
                   try {
                     if (!reply) std::rethrow_exception(reply.error());
                     return storageUsageFromResponse(*reply);
                   } catch (...) {
                     return std::unexpected(classifyAttachmentStorageUsageError(std::current_exception()));
                   }
                 }());
               });
}

}  // namespace velmo
