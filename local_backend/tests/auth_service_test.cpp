// The auth endpoints over real HTTP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "local_backend_fixture.h"
#include "secrets.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::HttpReply;

// The S256 challenge of PKCE: base64url of the verifier's SHA-256, matching what the service
// compares a verifier against.
std::string pkceChallenge(const std::string& verifier) {
  return local_backend::base64UrlEncode(local_backend::sha256(verifier));
}

class AuthServiceTest : public testing::LocalBackendTest {
 protected:
  // The first line of the answer to a request written as it stands.
  std::string statusLineOf(const std::string& request) {
    // A raw socket, so the test can send bytes exactly as written, including a Content-Length the
    // body does not meet. One recv of up to 512 bytes is enough for a status line. A failed
    // connect, send or read gives an empty string.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(service->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      char buffer[512];
      const auto count = ::recv(fd, buffer, sizeof buffer, 0);
      if (count > 0) answer.assign(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    // With no CRLF in the answer, find gives npos and the whole answer is returned.
    return answer.substr(0, answer.find("\r\n"));
  }

  int status(const std::string& method, const std::string& path, const json& body,
             const std::optional<std::string>& bearer = std::nullopt) {
    return send(method, path, body, bearer).status;
  }
};

TEST_F(AuthServiceTest, AnAnonymousAccountGetsASessionWhoseTokenTheServiceAccepts) {
  const json session = anonymousSession();
  EXPECT_EQ(session["token_type"], "bearer");
  EXPECT_EQ(session["expires_in"], 3600);
  EXPECT_TRUE(session["user"]["is_anonymous"].get<bool>());
  const auto user = send("GET", "/auth/v1/user", std::nullopt, session["access_token"].get<std::string>());
  ASSERT_EQ(user.status, 200);
  EXPECT_EQ(user.body["id"], session["user"]["id"]);

  // A token signed with another secret, or altered, is refused.
  std::string forged = session["access_token"];
  // The last segment of the token is its signature; the third character from the end is flipped to
  // a different letter, so the signature no longer matches.
  forged[forged.size() - 3] = forged[forged.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(status("GET", "/auth/v1/user", nullptr, forged), 401);
  // An expired one too.
  clockSkewSeconds = 3601;
  EXPECT_EQ(status("GET", "/auth/v1/user", nullptr, session["access_token"].get<std::string>()), 401);
}

TEST_F(AuthServiceTest, ASignUpIsConfirmedByTheMailedCodeAndThePasswordSignsInAfterwards) {
  // Addresses are compared without case: the signup uses mixed case, and the later sign-ins use
  // lower and upper case forms of the same address.
  const auto early = send("POST", "/auth/v1/signup", json{{"email", "Ada@Example.com"}, {"password", "correct horse"}});
  ASSERT_EQ(early.status, 200) << early.text;
  EXPECT_EQ(send("POST", "/auth/v1/token?grant_type=password",
                 json{{"email", "ada@example.com"}, {"password", "correct horse"}})
                .body["error_code"],
            "email_not_confirmed");
  // The confirmation code is six characters.
  const std::string code = mailedCode();
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(status("POST", "/auth/v1/verify", json{{"type", "signup"}, {"email", "ada@example.com"}, {"token", code}}),
            200);
  // A code serves once.
  EXPECT_EQ(status("POST", "/auth/v1/verify", json{{"type", "signup"}, {"email", "ada@example.com"}, {"token", code}}),
            403);

  const auto signIn = send("POST", "/auth/v1/token?grant_type=password",
                           json{{"email", "ADA@example.com"}, {"password", "correct horse"}});
  ASSERT_EQ(signIn.status, 200) << signIn.text;
  EXPECT_EQ(signIn.body["user"]["email"], "ada@example.com");
  EXPECT_FALSE(signIn.body["user"]["is_anonymous"].get<bool>());

  // The log names the mail's file, never the address or the code.
  const std::string logged = log();
  EXPECT_NE(logged.find("mail written to"), std::string::npos);
  EXPECT_EQ(logged.find("ada@example.com"), std::string::npos);
  EXPECT_EQ(logged.find(code), std::string::npos);
}

TEST_F(AuthServiceTest, RefusedAuthRequestsAnswerWithTheAuthServicesErrorCodes) {
  confirmedAccount("grace@example.com");
  struct Case {
    const char* what;
    std::string path;
    json body;
    int status;
    const char* errorCode;
  };
  const std::vector<Case> cases = {
      {"wrong password", "/auth/v1/token?grant_type=password",
       {{"email", "grace@example.com"}, {"password", "wrong horse"}}, 400, "invalid_credentials"},
      {"unknown address", "/auth/v1/token?grant_type=password",
       {{"email", "nobody@example.com"}, {"password", "correct horse"}}, 400, "invalid_credentials"},
      {"short password", "/auth/v1/signup", {{"email", "new@example.com"}, {"password", "short"}}, 422,
       "weak_password"},
      {"taken address", "/auth/v1/signup", {{"email", "grace@example.com"}, {"password", "correct horse"}}, 422,
       "user_already_exists"},
      {"malformed address", "/auth/v1/signup", {{"email", "not-an-address"}, {"password", "correct horse"}}, 400,
       "validation_failed"},
      {"unknown refresh token", "/auth/v1/token?grant_type=refresh_token", {{"refresh_token", "nope"}}, 400,
       "refresh_token_not_found"},
      {"unknown flow", "/auth/v1/token?grant_type=pkce", {{"auth_code", "x"}, {"code_verifier", "y"}}, 404,
       "flow_state_not_found"},
  };
  // Each refusal is checked for both its HTTP status and its error_code, with the case's label in
  // the failure message.
  for (const auto& c : cases) {
    const auto reply = send("POST", c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.body.value("error_code", ""), c.errorCode) << c.what;
  }
  // A weak password also reports why it was refused, here only its length.
  const auto weak = send("POST", "/auth/v1/signup", json{{"email", "new@example.com"}, {"password", "short"}});
  EXPECT_EQ(weak.body["weak_password"]["reasons"], json::array({"length"}));
}

TEST_F(AuthServiceTest, WrongCodesUseUpTheAddressesCodes) {
  send("POST", "/auth/v1/signup", json{{"email", "lin@example.com"}, {"password", "correct horse"}});
  const std::string code = mailedCode();
  // A wrong code is picked that cannot equal the mailed one.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(status("POST", "/auth/v1/verify", json{{"type", "signup"}, {"email", "lin@example.com"}, {"token", wrong}}),
              403);
  }
  // After five wrong tries the address's code is spent, so even the mailed code is refused until a
  // new one is sent.
  EXPECT_EQ(status("POST", "/auth/v1/verify", json{{"type", "signup"}, {"email", "lin@example.com"}, {"token", code}}),
            403)
      << "after five wrong tries even the right code is spent";
  // A new code can be asked for.
  EXPECT_EQ(status("POST", "/auth/v1/resend", json{{"type", "signup"}, {"email", "lin@example.com"}}), 200);
  // The resend mails a fresh code, which mailedCode reads from the newest mail.
  EXPECT_EQ(status("POST", "/auth/v1/verify",
                   json{{"type", "signup"}, {"email", "lin@example.com"}, {"token", mailedCode()}}),
            200);
}

TEST_F(AuthServiceTest, ARefreshTokenServesOnceAndItsReuseEndsTheSession) {
  const json first = anonymousSession();
  const auto second = send("POST", "/auth/v1/token?grant_type=refresh_token",
                           json{{"refresh_token", first["refresh_token"]}});
  ASSERT_EQ(second.status, 200);
  // Each refresh rotates the token and keeps the same user.
  EXPECT_NE(second.body["refresh_token"], first["refresh_token"]);
  EXPECT_EQ(second.body["user"]["id"], first["user"]["id"]);
  const std::string access = second.body["access_token"];
  EXPECT_EQ(status("GET", "/auth/v1/user", nullptr, access), 200);

  // The spent token again: someone else holds it. The whole family ends.
  const auto reused = send("POST", "/auth/v1/token?grant_type=refresh_token",
                           json{{"refresh_token", first["refresh_token"]}});
  EXPECT_EQ(reused.status, 400);
  EXPECT_EQ(reused.body["error_code"], "refresh_token_already_used");
  EXPECT_EQ(status("POST", "/auth/v1/token?grant_type=refresh_token", json{{"refresh_token", second.body["refresh_token"]}}),
            400);
  EXPECT_EQ(status("GET", "/auth/v1/user", nullptr, access), 401);
}

TEST_F(AuthServiceTest, GlobalSignOutEndsEverySessionOfTheUser) {
  const json one = confirmedAccount("kai@example.com");
  const auto other = send("POST", "/auth/v1/token?grant_type=password",
                          json{{"email", "kai@example.com"}, {"password", "correct horse"}});
  ASSERT_EQ(other.status, 200);
  // scope=global ends the other session too, including both its access and its refresh token.
  const auto out = send("POST", "/auth/v1/logout?scope=global", std::nullopt, one["access_token"].get<std::string>());
  EXPECT_EQ(out.status, 204);
  EXPECT_EQ(status("GET", "/auth/v1/user", nullptr, other.body["access_token"].get<std::string>()), 401);
  EXPECT_EQ(status("POST", "/auth/v1/token?grant_type=refresh_token", json{{"refresh_token", other.body["refresh_token"]}}),
            400);
}

TEST_F(AuthServiceTest, AResetLinkGoesBackToTheAppWithACodeOnlyItsVerifierExchanges) {
  confirmedAccount("mo@example.com");
  const std::string verifier = "a-verifier-of-enough-length-for-pkce-0123456789";
  ASSERT_EQ(status("POST", "/auth/v1/recover?redirect_to=velmo%3A%2F%2Fauth%2Fcallback",
                   json{{"email", "mo@example.com"}, {"code_challenge", pkceChallenge(verifier)},
                        {"code_challenge_method", "s256"}}),
            200);
  std::string link = mailed("(http://127\\.0\\.0\\.1:[0-9]+/auth/v1/verify\\?[^\\s]+)");
  ASSERT_FALSE(link.empty()) << lastMail();
  // The host part is dropped so the fixture sends the path to its own server.
  link = link.substr(link.find("/auth/v1/"));
  const auto opened = send("GET", link, std::nullopt);
  // Opening the link answers 303 to the app with a one-time code in the query.
  ASSERT_EQ(opened.status, 303);
  ASSERT_TRUE(opened.location.starts_with("velmo://auth/callback?code=")) << opened.location;
  const std::string code = opened.location.substr(opened.location.find("code=") + 5);

  // The wrong verifier spends the code.
  EXPECT_EQ(status("POST", "/auth/v1/token?grant_type=pkce", json{{"auth_code", code}, {"code_verifier", "wrong"}}), 400);
  EXPECT_EQ(status("POST", "/auth/v1/token?grant_type=pkce", json{{"auth_code", code}, {"code_verifier", verifier}}), 404);

  // A second link, exchanged right, signs in; the new password then works.
  send("POST", "/auth/v1/recover", json{{"email", "mo@example.com"}, {"code_challenge", pkceChallenge(verifier)}});
  link = mailed("(/auth/v1/verify\\?[^\\s]+)");
  const auto again = send("GET", link, std::nullopt);
  const std::string second = again.location.substr(again.location.find("code=") + 5);
  const auto session = send("POST", "/auth/v1/token?grant_type=pkce", json{{"auth_code", second}, {"code_verifier", verifier}});
  ASSERT_EQ(session.status, 200) << session.text;
  ASSERT_EQ(status("PUT", "/auth/v1/user", json{{"password", "battery staple"}}, session.body["access_token"].get<std::string>()),
            200);
  EXPECT_EQ(status("POST", "/auth/v1/token?grant_type=password",
                   json{{"email", "mo@example.com"}, {"password", "battery staple"}}),
            200);
  // A link pointing anywhere but the app goes to the app.
  send("POST", "/auth/v1/recover?redirect_to=https%3A%2F%2Fevil.example", json{{"email", "mo@example.com"},
                                                                             {"code_challenge", pkceChallenge(verifier)}});
  EXPECT_TRUE(send("GET", mailed("(/auth/v1/verify\\?[^\\s]+)"), std::nullopt).location.starts_with("velmo://auth/callback"));
}

TEST_F(AuthServiceTest, AnAnonymousAccountIsClaimedByConfirmingAnAddressAndKeepsItsId) {
  const json anonymous = anonymousSession();
  const std::string token = anonymous["access_token"];
  // Asking to set an address on an anonymous account leaves it anonymous and shows the address as
  // new_email until it is confirmed.
  const auto pending = send("PUT", "/auth/v1/user", json{{"email", "ren@example.com"}}, token);
  ASSERT_EQ(pending.status, 200) << pending.text;
  EXPECT_EQ(pending.body["new_email"], "ren@example.com");
  EXPECT_TRUE(pending.body["is_anonymous"].get<bool>());

  // Confirming with type email_change turns the same user id into an email account with "email" as
  // its only provider.
  const auto claimed = send("POST", "/auth/v1/verify",
                            json{{"type", "email_change"}, {"email", "ren@example.com"}, {"token", mailedCode()}});
  ASSERT_EQ(claimed.status, 200) << claimed.text;
  EXPECT_EQ(claimed.body["user"]["id"], anonymous["user"]["id"]);
  EXPECT_EQ(claimed.body["user"]["email"], "ren@example.com");
  EXPECT_FALSE(claimed.body["user"]["is_anonymous"].get<bool>());
  EXPECT_EQ(claimed.body["user"]["app_metadata"]["providers"], json::array({"email"}));

  // An address another account holds cannot be claimed.
  const json second = anonymousSession();
  EXPECT_EQ(send("PUT", "/auth/v1/user", json{{"email", "ren@example.com"}}, second["access_token"].get<std::string>())
                .body["error_code"],
            "email_exists");
}

TEST_F(AuthServiceTest, GoogleSignInReturnsToTheAppWithTheProviderNotEnabledError) {
  // The redirect_to given here is ignored: the answer goes to the app with the error carried in
  // the query.
  const auto reply = send("GET", "/auth/v1/authorize?provider=google&redirect_to=https%3A%2F%2Fevil.example", std::nullopt);
  EXPECT_EQ(reply.status, 303);
  EXPECT_TRUE(reply.location.starts_with("velmo://auth/callback?error=")) << reply.location;
  EXPECT_NE(reply.location.find("error_code=validation_failed"), std::string::npos);
  EXPECT_NE(reply.location.find("provider is not enabled"), std::string::npos) << reply.location;
}

TEST_F(AuthServiceTest, TheServiceRefusesOversizedDeepAndUnkeyedRequests) {
  // Requests without the publishable key, or with another one, are refused with 401.
  EXPECT_EQ(sendRaw("POST", "/auth/v1/signup", "{}", {}).status, 401) << "no publishable key";
  EXPECT_EQ(sendRaw("POST", "/auth/v1/signup", "{}", {{"apikey", "sb_publishable_other"}}).status, 401);
  // 100 nested arrays exceed kMaxJsonDepth, so the body is refused with 400 as bad JSON.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  EXPECT_EQ(sendRaw("POST", "/auth/v1/signup", deep, {{"apikey", service->publishableKey()}}).status, 400);
  // Refused from its announced length, before the body is read.
  EXPECT_EQ(statusLineOf("POST /auth/v1/signup HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + service->publishableKey() +
                         "\r\nContent-Type: application/json\r\nContent-Length: 2097152\r\n\r\n{"),
            "HTTP/1.1 413 Payload Too Large");
}

TEST_F(AuthServiceTest, TheDataFolderIsPrivateAndTokensOutliveARestart) {
  const auto data = folder.path() / "data";
  using std::filesystem::perms;
  // The data folder and the outbox are owner-only (rwx); the jwt_secret file is owner read and
  // write only.
  EXPECT_EQ(std::filesystem::status(data).permissions() & perms::all, perms::owner_all);
  EXPECT_EQ(std::filesystem::status(data / "outbox").permissions() & perms::all, perms::owner_all);
  EXPECT_EQ(std::filesystem::status(data / "jwt_secret").permissions() & perms::all,
            perms::owner_read | perms::owner_write);
  const json session = anonymousSession();
  // The token issued before restart() is still accepted afterwards, so the service signs and
  // verifies with the same secret across the restart.
  restart();
  EXPECT_EQ(status("GET", "/auth/v1/user", nullptr, session["access_token"].get<std::string>()), 200);
}

}  // namespace
}  // namespace velmo

