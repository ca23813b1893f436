/*
 * Checks attachment transfer tickets and storage usage snapshots as parsed data, then runs the
 * attachment-transfers function and the storage usage procedure against the fake server. The
 * parsing tests pin down how ticket fields are read and which URLs are refused. The wire tests pin
 * down request bodies, the download byte limit, and how each status and refusal code maps to a
 * reason.
 */
#include "backend_fixture.h"
#include "velmo/base/errors.h"

namespace velmo::testing {
namespace {

using Reason = BackendAttachmentTransferFailureReason;
using Ticket = BackendAttachmentTransfers::TicketResult;

// Returns the failure reason. If parsing succeeds, it records a non-fatal test failure and returns
// server so the caller's comparison still runs.
Reason ticketFailure(const json& reply, bool allowLoopbackHttp = false) {
  try {
    taskAttachmentTicketFromResponse(reply, allowLoopbackHttp);
  } catch (const BackendAttachmentTransferFailure& failure) {
    return failure.reason();
  }
  ADD_FAILURE() << "no failure for " << reply;
  return Reason::server;
}

TEST(TransferTicketTest, ReadsATicketAndKeepsOnlyTextHeaders) {
  // expires_at is in milliseconds and its fraction is dropped, so 1'700'000'000'123.9 becomes
  // ...123 ms. The header with the number value 5 is left out, and byte_size becomes
  // maxDownloadBytes.
  const auto ticket = taskAttachmentTicketFromResponse(
      json{{"method", "PUT"},
           {"url", "https://storage.example/obj?sig=1"},
           {"expires_at", 1'700'000'000'123.9},
           {"headers", {{"content-type", "image/png"}, {"x-size", 5}}},
           {"byte_size", 1234}});
  EXPECT_EQ(ticket.method, "PUT");
  EXPECT_EQ(ticket.expiresAt, Instant{std::chrono::milliseconds(1'700'000'000'123)});
  EXPECT_EQ(ticket.headers, (std::vector<std::pair<std::string, std::string>>{{"content-type", "image/png"}}));
  EXPECT_EQ(ticket.maxDownloadBytes, 1234);
  const json local = {{"method", "GET"}, {"url", "http://127.0.0.1:9/o"}, {"expires_at", 1}, {"byte_size", 1e12}};
  // A byte_size of 1e12 is above the limit, so the limit maxAttachmentDownloadBytes is used.
  EXPECT_EQ(taskAttachmentTicketFromResponse(local, true).maxDownloadBytes, maxAttachmentDownloadBytes);
  // Only a local backend may send plain http, and only to this machine.
  EXPECT_EQ(ticketFailure(local), Reason::malformed);
}

TEST(TransferTicketTest, MistypedOrUnsafeTicketsAreMalformed) {
  const json good = {{"method", "GET"}, {"url", "https://storage.example/o"}, {"expires_at", 1}};
  auto with = [&](const char* key, json value) {
    json changed = good;
    changed[key] = std::move(value);
    return changed;
  };
  // Each reply changes one key of a good ticket. Loopback http is allowed here, yet a non-loopback
  // http host, a file URL and a host that only starts with 127. are still malformed.
  for (const json& reply : {with("expires_at", "1"), with("url", 7), with("method", nullptr),
                            with("url", "http://storage.example/o"), with("url", "file:///etc/passwd"),
                            with("url", "http://127.evil.example/o"), with("expires_at", 1e300)}) {
    EXPECT_EQ(ticketFailure(reply, true), Reason::malformed) << reply;
  }
}

TEST(StorageUsageSnapshotTest, QuotaDefaultsAndTheNearLimitMark) {
  // A zero quota and an empty reply both fall back to the 1,000,000,000-byte default.
  EXPECT_EQ(storageUsageFromResponse(json{{"quota_bytes", 0}, {"stored_bytes", 5}}),
            (BackendStorageUsageSnapshot{5, 1'000'000'000, 0}));
  EXPECT_EQ(storageUsageFromResponse(json::object()), (BackendStorageUsageSnapshot{0, 1'000'000'000, 0}));
  // The near-limit mark starts at exactly 80%: 800,000,000 of 1,000,000,000 is near, and one byte
  // less is not.
  EXPECT_TRUE((BackendStorageUsageSnapshot{800'000'000, 1'000'000'000, 0}.isNearLimit()));
  EXPECT_FALSE((BackendStorageUsageSnapshot{799'999'999, 1'000'000'000, 0}.isNearLimit()));
  EXPECT_EQ((BackendStorageUsageSnapshot{2'000, 1'000, 0}.usageFraction()), 1.0);
  EXPECT_EQ((BackendStorageUsageSnapshot{5, 0, 0}.usageFraction()), 0.0);
  EXPECT_THROW(storageUsageFromResponse(json{{"stored_bytes", "5"}}), FormatError);
}

// Signs in user-1. download and usage wrap the asynchronous calls in await.
class TransferWireTest : public BackendTest {
 protected:
  static constexpr const char* path = "/functions/v1/attachment-transfers";
  void SetUp() override {
    start();
    signInAs(userJson("user-1"));
  }
  Ticket download() {
    return await<Ticket>([&](auto done) { backend->attachmentTransfers().requestDownloadTicket("att-1", done); });
  }
  Result<BackendStorageUsageSnapshot, BackendStorageUsageFailure> usage() {
    return await<Result<BackendStorageUsageSnapshot, BackendStorageUsageFailure>>(
        [&](auto done) { backend->storageUsage().getUsage(done); });
  }
};

TEST_F(TransferWireTest, TicketsAreAskedForByActionAndAttachment) {
  server.reply("POST", path, 200, {{"method", "GET"}, {"url", "https://storage.example/o"}, {"expires_at", 5}});
  ASSERT_TRUE(download());
  // Each ticket request is a POST naming the action and the attachment.
  EXPECT_EQ(server.requestsTo(path).at(0).json(), (json{{"action", "request_download"}, {"attachment_id", "att-1"}}));

  // An array reply to confirmUpload is malformed, and its body carries action confirm_upload.
  server.reply("POST", path, 200, json::array());
  const auto confirmed = await<Result<void, BackendAttachmentTransferFailure>>(
      [&](auto done) { backend->attachmentTransfers().confirmUpload("att-1", done); });
  ASSERT_FALSE(confirmed);
  EXPECT_EQ(confirmed.error().reason(), Reason::malformed);
  EXPECT_EQ(server.requestsTo(path).at(1).json()["action"], "confirm_upload");
}

TEST_F(TransferWireTest, ADownloadStopsAtTheTicketsByteSize) {
  // The ticket allows 100 bytes, but the storage path serves 101, so the send through the HTTP
  // client fails as tooLarge.
  server.reply("POST", path, 200,
               {{"method", "GET"}, {"url", server.url() + "/storage/o"}, {"expires_at", 5}, {"byte_size", 100}});
  server.replyText("GET", "/storage/o", 200, std::string(101, 'x'), "application/octet-stream");
  const auto ticket = download();
  ASSERT_TRUE(ticket);
  const auto reply = await<Outcome<HttpResponse>>([&](auto done) { http->send(transferRequest(*ticket), done); });
  ASSERT_FALSE(reply);
  try {
    std::rethrow_exception(reply.error());
  } catch (const HttpClientError& error) {
    EXPECT_EQ(error.kind(), HttpClientError::Kind::tooLarge);
  }
}

TEST_F(TransferWireTest, ErrorAnswersByStatusAndRefusalCode) {
  struct Case {
    int status;
    json body;
    Reason reason;
  };
  const std::vector<Case> cases = {
      {403, {{"code", "unclaimed_account"}}, Reason::unclaimed},
      {403, {{"code", "quota_exceeded"}}, Reason::conflict},
      {403, {{"error", "no code"}}, Reason::unauthenticated},
      {400, nullptr, Reason::malformed},
      {401, nullptr, Reason::unauthenticated},
      {404, nullptr, Reason::notFound},
      {409, nullptr, Reason::conflict},
      {422, nullptr, Reason::malformed},
      {429, nullptr, Reason::rateLimited},
      {502, nullptr, Reason::server},
  };
  for (const auto& [status, body, reason] : cases) {
    server.reply("POST", path, status, body);
    const auto result = download();
    ASSERT_FALSE(result) << status;
    EXPECT_EQ(result.error().reason(), reason) << status << body;
    // The HTTP status is kept on the failure for every case.
    EXPECT_EQ(result.error().status(), status);
  }
  // A server failure is not expected, but an offline one is.
  EXPECT_FALSE(BackendAttachmentTransferFailure(Reason::server, nullptr, 502).isExpected());
  EXPECT_TRUE(BackendAttachmentTransferFailure(Reason::offline, nullptr).isExpected());
  EXPECT_STREQ(BackendAttachmentTransferFailure(Reason::server, nullptr, 502).what(),
               "BackendAttachmentTransferFailure(BackendAttachmentTransferFailureReason.server, status: 502)");
  server.hang("POST", path);
  EXPECT_EQ(download().error().reason(), Reason::offline);
}

TEST_F(TransferWireTest, StorageUsageIsReadFromTheApiProcedure) {
  constexpr const char* usagePath = "/rest/v1/rpc/get_task_attachment_storage_usage";
  // The procedure is reached through /rest/v1/rpc with the Content-Profile header api and the body
  // "{}".
  server.reply("POST", usagePath, 200, {{"stored_bytes", 10}, {"quota_bytes", 100}, {"recently_deleted_bytes", 3}});
  const auto snapshot = usage();
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(*snapshot, (BackendStorageUsageSnapshot{10, 100, 3}));
  EXPECT_EQ(server.requestsTo(usagePath).at(0).header("Content-Profile"), "api");
  EXPECT_EQ(server.requestsTo(usagePath).at(0).body, "{}");

  struct Case {
    int status;
    json body;
    BackendStorageUsageFailureReason reason;
  };
  // A 200 array fails parsing and counts as server. PGRST301 and a bare 403 count as
  // unauthenticated, and XX000 with 500 counts as server.
  const std::vector<Case> cases = {
      {200, json::array(), BackendStorageUsageFailureReason::server},
      {401, {{"code", "PGRST301"}, {"message", "JWT expired"}}, BackendStorageUsageFailureReason::unauthenticated},
      {403, nullptr, BackendStorageUsageFailureReason::unauthenticated},
      {500, {{"code", "XX000"}, {"message", "boom"}}, BackendStorageUsageFailureReason::server},
  };
  for (const auto& [status, body, reason] : cases) {
    server.reply("POST", usagePath, status, body);
    EXPECT_EQ(usage().error().reason(), reason) << status << body;
  }
  // A request that gets no answer counts as offline.
  server.hang("POST", usagePath);
  EXPECT_EQ(usage().error().reason(), BackendStorageUsageFailureReason::offline);
}

}  // namespace
}  // namespace velmo::testing
