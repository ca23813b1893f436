// Reads any bytes the way the backend adapters read what a server sends: as
// an auth reply (session or user), as a stored session, as the replies of the
// transfer, storage, change upload and connector endpoints, as a token's
// claims, as an address to open and as a text to scrub. Nothing may crash, a
// reader may only fail with its own documented failure, and a session that
// was read must be stored and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "auth_client.h"
#include "crypto.h"
#include "velmo/backend/ai_connectors.h"
#include "velmo/backend/attachment_transfers.h"
#include "velmo/backend/backend_target.h"
#include "velmo/backend/change_upload.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/base/bounded_json.h"
#include "velmo/base/errors.h"

namespace {

using namespace velmo;

void require(bool condition) {
  if (!condition) std::abort();
}

void readSession(const nlohmann::json& reply) {
  const Instant now{std::chrono::seconds(1'700'000'000)};
  const auto session = parseAuthSession(reply, now);
  if (!session) return;
  (void)session->user.appMetadataProviders();
  (void)session->user.identityProviders();
  const auto stored = parseBoundedJson(serializeAuthSession(*session));
  require(stored.has_value());
  const auto again = parseAuthSession(*stored, now);
  require(again && again->accessToken == session->accessToken && again->refreshToken == session->refreshToken &&
          again->expiresAt == session->expiresAt && again->user.id == session->user.id &&
          again->user.raw == session->user.raw);
}

// Any other exception escapes and ends the run as a finding.
template <class Failure, class Read>
void tolerate(Read read) {
  try {
    read();
  } catch (const Failure&) {
  }
}

void readEndpointReplies(const nlohmann::json& reply) {
  tolerate<BackendAttachmentTransferFailure>([&] { (void)taskAttachmentTicketFromResponse(reply, true); });
  tolerate<FormatError>([&] { (void)storageUsageFromResponse(reply); });
  (void)refusedPositions(reply, 3);
  tolerate<BackendMcpConsentFailure>([&] { (void)consentRequestFromResponse("request-1", reply); });
  tolerate<BackendConnectedAppsFailure>([&] { (void)connectedAppsFromResponse(reply); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto reply = parseBoundedJson(text)) {
    readSession(*reply);
    (void)parseAuthUser(*reply);
    readEndpointReplies(*reply);
    if (reply->is_object()) {
      for (const auto& [key, member] : reply->items()) (void)boundedInteger(member, 0, 253'402'300'799);
    }
  }
  try {
    (void)readJwtClaims(text);
  } catch (const FormatError&) {
  }
  (void)isAllowedRemoteUrl(text, true);
  (void)scrubSensitiveText(text);
  return 0;
}
