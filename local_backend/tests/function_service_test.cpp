// Attachment transfer tickets, signed storage addresses, storage usage,
// account deletion and the AI-connector functions over real HTTP.
#include "local_backend_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kTransfers = "/functions/v1/attachment-transfers";

// Each test starts signed in as a confirmed account, with its token and user id kept in the fields
// below.
class FunctionServiceTest : public testing::LocalBackendTest {
 protected:
  void SetUp() override {
    const json session = confirmedAccount("ada@example.com");
    token = session["access_token"];
    userId = session["user"]["id"];
  }
  // Registers the attachment's metadata through a batch, with the declared byte size the transfer
  // checks use; an ASSERT here leaves only this helper, not the test.
  void addAttachment(const std::string& id, std::int64_t bytes, const std::string& owner, const std::string& bearer) {
    const json attachment = {{"op", "PUT"},
                             {"table", "task_attachments"},
                             {"id", id},
                             {"data",
                              {{"user_id", owner}, {"task_id", "t1"}, {"filename", "a.txt"}, {"mime_type", "text/plain"},
                               {"byte_size", bytes}, {"checksum_sha256", "x"}, {"remote_state", "pending"},
                               {"created_at", "c"}, {"updated_at", "u"}}}};
    ASSERT_EQ(send("POST", "/rest/v1/rpc/apply_client_changes", json{{"changes", json::array({attachment})}}, bearer).status,
              200);
  }
  testing::HttpReply transfer(const std::string& action, const std::string& id, const std::string& bearer) {
    return send("POST", kTransfers, json{{"action", action}, {"attachment_id", id}}, bearer);
  }
  // The path and query of a ticket's address on this service.
  std::string pathOf(const json& ticket) {
    const std::string url = ticket["url"];
    // Stripping the service's base URL leaves a path and query that the local HTTP client can
    // request.
    EXPECT_TRUE(url.starts_with(service->url())) << url;
    return url.substr(service->url().size());
  }
  std::int64_t storedBytes(const std::string& bearer) {
    // Returns the storage total for the bearer's account.
    return send("POST", "/rest/v1/rpc/get_task_attachment_storage_usage", json::object(), bearer).body["stored_bytes"];
  }

  std::string token;
  std::string userId;
};

TEST_F(FunctionServiceTest, AnAttachmentGoesUpAndComesBackThroughSignedAddresses) {
  const std::string content = "attachment bytes\n";
  addAttachment("att-1", static_cast<std::int64_t>(content.size()), userId, token);
  // Before any upload, a download ticket is refused with 404.
  EXPECT_EQ(transfer("request_download", "att-1", token).status, 404) << "nothing stored yet";

  const auto upload = transfer("request_upload", "att-1", token);
  ASSERT_EQ(upload.status, 200) << upload.text;
  EXPECT_EQ(upload.body["method"], "PUT");
  EXPECT_GT(upload.body["expires_at"].get<std::int64_t>(), std::int64_t{1'700'000'000'000});
  auto http = client();
  // The raw bytes go to the signed path; the stored total is checked only after confirm_upload.
  const auto put = http.Put(pathOf(upload.body), content, "application/octet-stream");
  ASSERT_TRUE(put);
  ASSERT_EQ(put->status, 200);
  EXPECT_EQ(transfer("confirm_upload", "att-1", token).status, 200);
  // The content is 17 bytes, and the total must equal exactly that.
  EXPECT_EQ(storedBytes(token), static_cast<std::int64_t>(content.size()));

  const auto download = transfer("request_download", "att-1", token);
  ASSERT_EQ(download.status, 200);
  EXPECT_EQ(download.body["byte_size"], content.size());
  const auto got = http.Get(pathOf(download.body));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, content);

  // An address altered, used for another method, or past its time is refused.
  std::string altered = pathOf(download.body);
  // Swapping the id inside a signed path makes it fail with 403.
  altered.replace(altered.find("att-1"), 5, "att-2");
  EXPECT_EQ(http.Get(altered)->status, 403);
  // The download address used for PUT, and the upload address used for GET, both get 404.
  EXPECT_EQ(http.Put(pathOf(download.body), "x", "application/octet-stream")->status, 404);
  EXPECT_EQ(http.Get(pathOf(upload.body))->status, 404);
  // Sixteen minutes of skew makes the download address expire, and it is then refused with 403.
  clockSkewSeconds = 16 * 60;
  EXPECT_EQ(http.Get(pathOf(download.body))->status, 403);
}

TEST_F(FunctionServiceTest, TransferTicketsAreRefusedWithTheCodesTheClientReads) {
  const json anonymous = anonymousSession();
  const std::string anonymousToken = anonymous["access_token"];
  addAttachment("mine", 10, userId, token);
  // 26 MiB declared, over the 25 MB cap, so an upload ticket is refused.
  addAttachment("huge", 26 * 1024 * 1024, userId, token);
  // Owned by the anonymous account, which is refused as unclaimed, while the confirmed account
  // cannot see it at all.
  addAttachment("theirs", 10, anonymous["user"]["id"], anonymousToken);
  struct Case {
    const char* what;
    std::string action;
    std::string id;
    std::string bearer;
    int status;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"an unclaimed account", "request_upload", "theirs", anonymousToken, 403, "unclaimed_account"},
      {"another user's attachment", "request_upload", "theirs", token, 404, "attachment_not_found"},
      {"an attachment over 25 MB", "request_upload", "huge", token, 400, "attachment_too_large"},
      {"an id that is a path", "request_upload", "../mine", token, 400, "invalid_attachment_id"},
      {"an unknown action", "delete", "mine", token, 400, "invalid_action"},
      {"no session", "request_upload", "mine", "not-a-token", 401, "unauthorized"},
  };
  for (const auto& c : cases) {
    const auto reply = transfer(c.action, c.id, c.bearer);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
    EXPECT_EQ(reply.body.value("code", ""), c.code) << c.what;
  }
  // The storage takes no body over the cap, whatever the ticket said.
  const auto upload = transfer("request_upload", "mine", token);
  const auto put = client().Put(pathOf(upload.body), std::string(26 * 1024 * 1024, 'x'), "application/octet-stream");
  EXPECT_TRUE(!put || put->status == 413);
  EXPECT_EQ(storedBytes(token), 0);
}

TEST_F(FunctionServiceTest, DeletingTheAccountRemovesItsRowsFilesAndSessions) {
  addAttachment("att-1", 3, userId, token);
  const auto upload = transfer("request_upload", "att-1", token);
  // Uploaded without confirm_upload; the file still sits under objects/<user id>/att-1 and must be
  // removed with the account.
  ASSERT_EQ(client().Put(pathOf(upload.body), "abc", "application/octet-stream")->status, 200);
  const auto objects = folder.path() / "data" / "objects" / userId;
  ASSERT_TRUE(std::filesystem::exists(objects / "att-1"));

  ASSERT_EQ(send("POST", "/functions/v1/account-deletion", std::nullopt, token).status, 200);
  EXPECT_FALSE(std::filesystem::exists(objects));
  // After deletion the old token is refused, and a password sign-in fails with 400.
  EXPECT_EQ(send("GET", "/auth/v1/user", std::nullopt, token).status, 401);
  EXPECT_EQ(send("POST", "/auth/v1/token?grant_type=password",
                 json{{"email", "ada@example.com"}, {"password", "correct horse"}})
                .status,
            400);
  // The address is free again, and the new account starts empty.
  const json again = confirmedAccount("ada@example.com");
  // The same address yields a new user id with no stored bytes.
  EXPECT_NE(again["user"]["id"], userId);
  EXPECT_EQ(storedBytes(again["access_token"]), 0);
}

TEST_F(FunctionServiceTest, AnAccountWithoutConnectedAppsListsNoneAndKnowsNoConsentRequest) {
  const auto apps = send("GET", "/functions/v1/mcp/connected-apps", std::nullopt, token);
  ASSERT_EQ(apps.status, 200);
  EXPECT_EQ(apps.body, (json{{"apps", json::array()}}));
  // An unknown request id gives 404 for both reading and deciding.
  EXPECT_EQ(send("GET", "/functions/v1/mcp/consent?request_id=r1", std::nullopt, token).status, 404);
  EXPECT_EQ(send("POST", "/functions/v1/mcp/consent",
                 json{{"request_id", "r1"}, {"decision", "allow"}, {"access_level", "read"}}, token)
                .status,
            404);
  // A bad token is refused with 401.
  EXPECT_EQ(send("GET", "/functions/v1/mcp/connected-apps", std::nullopt, std::string("bad")).status, 401);
}

TEST_F(FunctionServiceTest, AnAiAppsRequestReachesTheAppAndTheUsersDecisionConnectsIt) {
  // Sent without a bearer; the reply is a redirect to the app's consent link carrying a new
  // request id.
  const auto asked = send("GET",
                          "/auth/v1/oauth/authorize?response_type=code&client_id=helper&client_name=Helper%20App&"
                          "redirect_uri=http%3A%2F%2F127.0.0.1%3A9000%2Fdone",
                          std::nullopt);
  ASSERT_EQ(asked.status, 302) << asked.text;
  const std::string prefix = "velmo://oauth/consent?request_id=";
  ASSERT_TRUE(asked.location.starts_with(prefix)) << asked.location;
  const std::string requestId = asked.location.substr(prefix.size());

  const auto read = send("GET", "/functions/v1/mcp/consent?request_id=" + requestId, std::nullopt, token);
  ASSERT_EQ(read.status, 200) << read.text;
  // The stored request returns the client name and redirect, both decoded from the query.
  EXPECT_EQ(read.body, (json{{"client_name", "Helper App"}, {"redirect_uri", "http://127.0.0.1:9000/done"}}));
  ASSERT_EQ(send("POST", "/functions/v1/mcp/consent",
                 json{{"request_id", requestId}, {"decision", "allow"}, {"access_level", "read_write"},
                      {"complete_in", "browser"}},
                 token)
                .status,
            200);
  // After "allow", the app is listed with the access level chosen in the decision.
  EXPECT_EQ(send("GET", "/functions/v1/mcp/connected-apps", std::nullopt, token).body,
            (json{{"apps", json::array({json{{"client_id", "helper"}, {"client_name", "Helper App"},
                                             {"access_level", "read_write"}}})}}));
  // Decided once: nobody reads or decides it again, the same user included.
  EXPECT_EQ(send("GET", "/functions/v1/mcp/consent?request_id=" + requestId, std::nullopt, token).status, 404);
  // A second confirmed account also gets 404, the same as the user who decided.
  const json other = confirmedAccount("bob@example.com");
  EXPECT_EQ(send("GET", "/functions/v1/mcp/consent?request_id=" + requestId, std::nullopt,
                 other["access_token"].get<std::string>())
                .status,
            404);
}

TEST_F(FunctionServiceTest, AConsentRequestNeedsASafeRedirectAndLastsTenMinutes) {
  for (const std::string redirect : {"", "javascript%3Aalert(1)", "http%3A%2F%2Fexample.com%2Fx", "https%3A%2F%2F"}) {
    EXPECT_EQ(send("GET", "/auth/v1/oauth/authorize?client_id=helper&redirect_uri=" + redirect, std::nullopt).status,
              400)
        << redirect;
  }
  // A valid redirect without a client_id is still refused.
  EXPECT_EQ(send("GET", "/auth/v1/oauth/authorize?redirect_uri=https%3A%2F%2Fapp.example%2Fcb", std::nullopt).status,
            400);
  const auto asked =
      send("GET", "/auth/v1/oauth/authorize?client_id=helper&redirect_uri=https%3A%2F%2Fapp.example%2Fcb", std::nullopt);
  ASSERT_EQ(asked.status, 302);
  // Takes the text after the first '=', which is the value of the consent link's request_id
  // parameter.
  const std::string requestId = asked.location.substr(asked.location.find('=') + 1);
  // After eleven minutes of skew the request is gone, and reading it gives 404.
  clockSkewSeconds = 11 * 60;
  EXPECT_EQ(send("GET", "/functions/v1/mcp/consent?request_id=" + requestId, std::nullopt, token).status, 404);
}

}  // namespace
}  // namespace velmo
