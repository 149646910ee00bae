/*
 * Signs users in and out through the accounts service's REST calls and keeps the session: the
 * user, the tokens and a session number that grows whenever a session starts or ends. The sign-in
 * methods meet in finishSignIn, which takes the tokens, looks the account up and saves the session
 * for initialize to restore. Calls that act for the signed-in user go through withToken, which
 * renews an ageing ID token by refresh first. Replies arrive later, so callbacks hold the object
 * weakly, and several compare the session number to drop an answer meant for an earlier session.
 */
#include "app/core/platform/cloud/rest/rest_auth.h"

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <map>

#include "app/core/platform/http/json_depth.h"
#include "app/core/platform/http/reply_fields.h"
#include "app/core/router/location_codec.h"
#include "app/core/state/main_loop.h"

namespace veltaro {
namespace {

// A token within five minutes of its end is renewed before it is handed out.
constexpr std::int64_t kRenewAheadSeconds = 5 * 60;

// Turns base64url into the plain alphabet and restores the padding that tokens leave out, which
// GLib's decoder expects: a text of 6 characters gets "==" to reach 8.
std::optional<std::string> base64UrlDecode(std::string text) {
  for (auto& c : text) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  while (text.size() % 4 != 0) text += '=';
  gsize length = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &length);
  if (bytes == nullptr) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(bytes), length);
  g_free(bytes);
  return out;
}

// The service sends many whole numbers as text, such as "3600", so both forms are read. A missing
// value, or a text that does not start with a number, gives 0.
std::int64_t intOf(const CloudJson& j, const char* key) {
  if (auto n = reply_fields::integer(j, key)) return *n;
  if (auto t = reply_fields::text(j, key)) return std::strtoll(t->c_str(), nullptr, 10);
  return 0;
}

std::string textOf(const CloudJson& j, const char* key) {
  return reply_fields::textOr(j, key);
}

// Reads an account both from a lookup reply and from the saved session, so savedUser must write
// the same names and units.
CloudUser userOf(const CloudJson& u) {
  CloudUser user;
  user.uid = textOf(u, "localId");
  user.email = textOf(u, "email");
  user.displayName = textOf(u, "displayName");
  user.photoUrl = textOf(u, "photoUrl");
  user.emailVerified = reply_fields::flagOr(u, "emailVerified", false);
  // The service counts milliseconds and Timestamp microseconds: "1700000000000" becomes
  // 1700000000000000. A missing time becomes 0.
  user.creationTime = Timestamp{intOf(u, "createdAt") * 1000};
  user.lastSignInTime = Timestamp{intOf(u, "lastLoginAt") * 1000};
  if (const CloudJson* providers = reply_fields::array(u, "providerUserInfo")) {
    for (const auto& p : *providers) {
      CloudUserInfo info;
      info.providerId = textOf(p, "providerId");
      info.uid = textOf(p, "rawId");
      info.email = textOf(p, "email");
      info.displayName = textOf(p, "displayName");
      user.providerData.push_back(std::move(info));
    }
  }
  return user;
}

// The reverse of userOf, in the service's own field names. A field added to one of the two must be
// added to the other, or it is lost at the next start. Times are divided back to milliseconds and
// written as text, so anything finer than a millisecond is dropped.
CloudJson savedUser(const CloudUser& u) {
  CloudJson providers = CloudJson::array();
  for (const auto& p : u.providerData) {
    providers.push_back({{"providerId", p.providerId},
                         {"rawId", p.uid},
                         {"email", p.email},
                         {"displayName", p.displayName}});
  }
  return CloudJson{{"localId", u.uid},
                   {"email", u.email},
                   {"displayName", u.displayName},
                   {"photoUrl", u.photoUrl},
                   {"emailVerified", u.emailVerified},
                   {"createdAt", std::to_string(u.creationTime.micros / 1000)},
                   {"lastLoginAt", std::to_string(u.lastSignInTime.micros / 1000)},
                   {"providerUserInfo", providers}};
}

// A request type that is not listed comes back unchanged, so the caller still sees what the
// service called it.
std::string modeOf(const std::string& requestType) {
  if (requestType == "PASSWORD_RESET") return kActionModeResetPassword;
  if (requestType == "VERIFY_EMAIL") return kActionModeVerifyEmail;
  if (requestType == "RECOVER_EMAIL") return kActionModeRecoverEmail;
  if (requestType == "VERIFY_AND_CHANGE_EMAIL") return kActionModeVerifyAndChangeEmail;
  return requestType;
}

// Without an address neither field is sent, so handleCodeInApp has no effect on its own.
void addContinueUrl(CloudJson& body, const ActionCodeSettings& settings) {
  if (settings.url.empty()) return;
  body["continueUrl"] = settings.url;
  body["canHandleCodeInApp"] = settings.handleCodeInApp;
}

// The app's error code and the sentence shown with it; both point at literals and need no freeing.
struct AuthCode {
  const char* code;
  const char* sentence;
};

// Maps the service's error words to the app's. An unknown e-mail and a wrong password share one
// code and sentence, so the caller cannot tell them apart. sessionEndedBy compares the codes given
// here: changing one can change which failures sign the user out.
const std::map<std::string, AuthCode>& authCodes() {
  static const std::map<std::string, AuthCode> codes = {
      {"EMAIL_EXISTS", {"email-already-in-use", "An account with this e-mail already exists."}},
      {"EMAIL_NOT_FOUND", {"invalid-credential", "The e-mail or password is not right."}},
      {"INVALID_PASSWORD", {"invalid-credential", "The e-mail or password is not right."}},
      {"INVALID_LOGIN_CREDENTIALS", {"invalid-credential", "The e-mail or password is not right."}},
      {"INVALID_IDP_RESPONSE", {"invalid-credential", "The sign-in could not be confirmed."}},
      {"INVALID_EMAIL", {"invalid-email", "The e-mail address is not valid."}},
      {"MISSING_EMAIL", {"invalid-email", "An e-mail address is needed."}},
      {"MISSING_PASSWORD", {"missing-password", "A password is needed."}},
      {"WEAK_PASSWORD", {"weak-password", "The password is too weak."}},
      {"OPERATION_NOT_ALLOWED",
       {"operation-not-allowed", "This way of signing in is not enabled."}},
      {"PASSWORD_LOGIN_DISABLED",
       {"operation-not-allowed", "This way of signing in is not enabled."}},
      {"USER_DISABLED", {"user-disabled", "This account has been disabled."}},
      {"USER_NOT_FOUND", {"user-not-found", "There is no such account."}},
      {"TOO_MANY_ATTEMPTS_TRY_LATER", {"too-many-requests", "Too many attempts. Try again later."}},
      {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", {"requires-recent-login", "Sign in again to do this."}},
      {"TOKEN_EXPIRED", {"user-token-expired", "The sign-in has ended. Sign in again."}},
      {"INVALID_REFRESH_TOKEN", {"user-token-expired", "The sign-in has ended. Sign in again."}},
      {"INVALID_ID_TOKEN",
       {"invalid-user-token", "The sign-in is no longer valid. Sign in again."}},
      {"EXPIRED_OOB_CODE", {"expired-action-code", "This link has expired."}},
      {"INVALID_OOB_CODE", {"invalid-action-code", "This link is not valid or was already used."}},
      {"INVALID_API_KEY", {"invalid-api-key", "The cloud project's key is not valid."}},
      {"API_KEY_INVALID", {"invalid-api-key", "The cloud project's key is not valid."}},
  };
  return codes;
}

}  // namespace

// One entry for each project, so sessions of different projects do not overwrite each other. A
// changed prefix would leave saved sessions unfound.
std::string restSessionSecretKey(const std::string& projectId) {
  return "rest_cloud_session_" + projectId;
}

// Takes the middle of the token's three dotted parts: in "aaa.bbb.ccc" the dots are at 3 and 7, so
// the payload is the 3 characters from 4. Fewer than two dots, or a payload that is not a JSON
// object, gives nothing; a time that is missing reads as 0.
std::optional<IdTokenResult> readIdTokenClaims(const std::string& token) {
  const std::size_t first = token.find('.');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t second = token.find('.', first + 1);
  if (second == std::string::npos) return std::nullopt;
  auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  // The token comes from the identity service: its claims take the replies' caps.
  CloudJson claims = decodeReplyJson(*payload).value;
  if (!claims.is_object()) return std::nullopt;
  IdTokenResult r;
  r.token = token;
  r.issuedAtSeconds = intOf(claims, "iat");
  r.expirationTimeSeconds = intOf(claims, "exp");
  r.authTimeSeconds = intOf(claims, "auth_time");
  if (const CloudJson* firebase = reply_fields::object(claims, "firebase")) {
    r.signInProvider = textOf(*firebase, "sign_in_provider");
  }
  // Moved last: the reads above, and the `firebase` pointer, need `claims` still filled.
  r.claims = std::move(claims);
  return r;
}

// Tries the causes in order: no answer at all, a known error word, a 5xx status, then anything
// else as "internal". A known word therefore wins over the status, and an unknown word with status
// 400 ends as "internal" with "HTTP 400" in its sentence.
CloudError authErrorOf(const RestReply& reply) {
  if (reply.error || reply.status == 0) {
    return CloudError{"network-request-failed", "The accounts service could not be reached."};
  }
  std::string word;
  if (const CloudJson* e = reply_fields::field(reply.json, "error")) {
    word = textOf(*e, "message");
    if (word.empty()) word = textOf(*e, "status");
  }
  // "WEAK_PASSWORD : Password should be at least 6 characters" carries its reason after " : ".
  std::string detail;
  if (const std::size_t colon = word.find(" : "); colon != std::string::npos) {
    detail = word.substr(colon + 3);
    word = word.substr(0, colon);
  }
  if (auto it = authCodes().find(word); it != authCodes().end()) {
    std::string sentence = it->second.sentence;
    // Only here is the service's own reason shown, since it says what the password lacks; for the
    // other words the part after the colon is dropped.
    if (it->first == "WEAK_PASSWORD" && !detail.empty()) sentence = detail;
    return CloudError{it->second.code, sentence};
  }
  if (reply.status >= 500) {
    return CloudError{"unavailable", "The accounts service is not answering right now."};
  }
  return CloudError{"internal", "The accounts service refused the request (HTTP " +
                                    std::to_string(reply.status) + ")."};
}

RestCloudAuth::RestCloudAuth(RestCloudConfig config, std::shared_ptr<SecretStore> secrets,
                             ProviderTokenFlow providerFlow)
    : config_(std::move(config)),
      secrets_(std::move(secrets)),
      providerFlow_(std::move(providerFlow)) {}

// Wall-clock seconds since 1970, from `clock_` when one is set. Token ends are stored and compared
// on this clock.
std::int64_t RestCloudAuth::nowSeconds() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Posts a JSON body to one account method: "lookup" goes to "/v1/accounts:lookup" with the
// project's key added to the address.
void RestCloudAuth::call(const std::string& method, CloudJson body,
                         std::function<void(RestReply)> done) {
  RestRequest r;
  r.url = withApiKey(config_.authOrigin + "/v1/accounts:" + method, config_.apiKey);
  r.body = body.dump();
  sendRest(std::move(r), std::move(done));
}

// Restores the saved session, if there is one. The branches here all report success: a missing,
// unreadable or incomplete entry just means that nobody is signed in.
void RestCloudAuth::initialize(CloudStatusCallback done) {
  if (!secrets_) return postToMainLoop([done] { done(CloudDone{}); });
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  secrets_->read(restSessionSecretKey(config_.projectId),
                 [weak, done](CloudResult<std::optional<std::string>> saved) {
                   auto self = weak.lock();
                   if (!self || !saved || !saved.value()) return done(CloudDone{});
                   // With exceptions turned off, broken text gives a discarded value instead of
                   // throwing.
                   const CloudJson j = CloudJson::parse(*saved.value(), nullptr, false);
                   const CloudJson* savedUser = reply_fields::object(j, "user");
                   if (textOf(j, "refreshToken").empty() || savedUser == nullptr) {
                     return done(CloudDone{});
                   }
                   self->user_ = userOf(*savedUser);
                   if (self->user_->uid.empty()) {
                     self->user_.reset();
                     return done(CloudDone{});
                   }
                   // Only the refresh token is saved, so the ID token starts empty with an end of
                   // 0. That makes the reload below fetch a new one before it looks the account
                   // up. Both `user_` and `tokens_` must be set by then, or getIdTokenResult
                   // answers "no-current-user".
                   self->tokens_ = Tokens{"", textOf(j, "refreshToken"), 0};
                   ++self->session_;
                   // The account as the service knows it now; kept as saved when unreachable.
                   self->reload([done](CloudStatus) { done(CloudDone{}); });
                 });
}

// An empty refresh token keeps the one already held, since a reply may renew the ID token alone. A
// life that is missing or not positive counts as 3600 seconds: at time 1000 the end becomes 4600.
void RestCloudAuth::adoptTokens(const std::string& idToken, const std::string& refreshToken,
                                std::int64_t expiresInSeconds) {
  if (!tokens_) tokens_ = Tokens{};
  tokens_->idToken = idToken;
  if (!refreshToken.empty()) tokens_->refreshToken = refreshToken;
  tokens_->expiresAt = nowSeconds() + (expiresInSeconds > 0 ? expiresInSeconds : 3600);
}

// The common end of the sign-in methods. It needs both tokens in the reply; a failure before that
// point leaves the current session as it was.
void RestCloudAuth::finishSignIn(const RestReply& reply, CloudCallback<CloudUser> done) {
  if (!reply.ok()) return done(authErrorOf(reply));
  const std::string idToken = textOf(reply.json, "idToken");
  const std::string refreshToken = textOf(reply.json, "refreshToken");
  if (idToken.empty() || refreshToken.empty()) {
    return done(CloudError{"internal", "The accounts service sent no session."});
  }
  // The new number makes callbacks that compare it ignore answers to the earlier session. The old
  // tokens are cleared before the new ones are taken, so no part of them carries over.
  ++session_;
  user_.reset();
  tokens_.reset();
  adoptTokens(idToken, refreshToken, intOf(reply.json, "expiresIn"));
  const std::uint64_t session = session_;
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  // The tokens are already in place because lookup reads them. `user_` stays empty until the
  // account is known, and until then getIdTokenResult gives no token.
  lookup([weak, done, session](CloudResult<CloudUser> user) {
    auto self = weak.lock();
    if (!self || self->session_ != session) {
      return done(CloudError{"cancelled", "Another sign-in took this one's place."});
    }
    if (!user) {
      // Without an account the tokens are of no use, so the session just begun is taken down
      // again, along with any saved entry.
      self->endSession();
      return done(user.error());
    }
    self->user_ = user.value();
    self->saveSession();
    done(user.value());
  });
}

// Asks who the held ID token belongs to and changes no state; storing the answer is left to the
// caller. It sends the token as it is, so a caller that needs a fresh one goes through withToken
// first.
void RestCloudAuth::lookup(std::function<void(CloudResult<CloudUser>)> done) {
  if (!tokens_ || tokens_->idToken.empty()) {
    return postToMainLoop([done] { done(CloudError{"no-current-user", "Nobody is signed in."}); });
  }
  call("lookup", CloudJson{{"idToken", tokens_->idToken}}, [done](RestReply reply) {
    if (!reply.ok()) return done(authErrorOf(reply));
    const CloudJson* users = reply_fields::array(reply.json, "users");
    if (users == nullptr || users->empty()) {
      // sessionEndedBy counts this code as the end of the session, so a reload that gets an empty
      // list signs the user out.
      return done(CloudError{"user-not-found", "There is no such account."});
    }
    done(userOf((*users)[0]));
  });
}

// returnSecureToken asks for the ID and refresh tokens that finishSignIn needs. When this object
// is gone before the reply comes, `done` is not called.
void RestCloudAuth::signInWithEmailAndPassword(const std::string& email,
                                               const std::string& password,
                                               CloudCallback<CloudUser> done) {
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  call("signInWithPassword",
       CloudJson{{"email", email}, {"password", password}, {"returnSecureToken", true}},
       [weak, done](RestReply reply) {
         if (auto self = weak.lock()) self->finishSignIn(reply, done);
       });
}

// A new account is signed in at once: the reply carries tokens and takes the same way as a
// password sign-in.
void RestCloudAuth::createUserWithEmailAndPassword(const std::string& email,
                                                   const std::string& password,
                                                   CloudCallback<CloudUser> done) {
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  call("signUp", CloudJson{{"email", email}, {"password", password}, {"returnSecureToken", true}},
       [weak, done](RestReply reply) {
         if (auto self = weak.lock()) self->finishSignIn(reply, done);
       });
}

// Works in two steps: the provider flow gets the provider's own ID token, then signInWithIdp
// trades it for a session of the accounts service. Other providers than Google, or no flow at all,
// are refused.
void RestCloudAuth::signInWithProvider(const std::string& providerId,
                                       const std::vector<std::string>& scopes,
                                       CloudCallback<CloudUser> done) {
  if (providerId != kGoogleProviderId || !providerFlow_) {
    return postToMainLoop([done] {
      done(CloudError{"operation-not-allowed", "This way of signing in is not enabled."});
    });
  }
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  providerFlow_(providerId, scopes, [weak, done, providerId](CloudResult<std::string> idToken) {
    auto self = weak.lock();
    if (!self) return;
    if (!idToken) return done(idToken.error());
    // A form-encoded text inside the JSON body, so its values need their own escaping.
    const std::string postBody = "id_token=" + encodeQueryComponent(idToken.value()) +
                                 "&providerId=" + encodeQueryComponent(providerId);
    self->call("signInWithIdp",
               CloudJson{{"postBody", postBody},
                         {"requestUri", "http://localhost"},
                         {"returnSecureToken", true},
                         {"returnIdpCredential", true}},
               [weak, done](RestReply reply) {
                 if (auto self = weak.lock()) self->finishSignIn(reply, done);
               });
  });
}

// Does nothing unless there are a store, a user and tokens. The ID token is left out, as it is
// short-lived and the refresh token brings a new one. The result of the write is ignored: the
// session goes on in memory.
void RestCloudAuth::saveSession() {
  if (!secrets_ || !user_ || !tokens_) return;
  const CloudJson j{{"refreshToken", tokens_->refreshToken}, {"user", savedUser(*user_)}};
  secrets_->write(restSessionSecretKey(config_.projectId), j.dump(), [](CloudStatus) {});
}

// Clears the state before it tells the waiters, so whatever they call next already finds nobody
// signed in. The saved entry goes too, or the next start would bring the session back.
void RestCloudAuth::endSession() {
  ++session_;
  user_.reset();
  tokens_.reset();
  // Moved out first, because a waiter may call back into this object and change the list while it
  // is walked.
  auto waiters = std::move(refreshWaiters_);
  refreshWaiters_.clear();
  for (auto& w : waiters) w(CloudError{"no-current-user", "Nobody is signed in."});
  if (secrets_) secrets_->remove(restSessionSecretKey(config_.projectId), [](CloudStatus) {});
}

// Tells a session that is over from a passing failure: "network-request-failed" or "unavailable"
// leaves the user signed in.
bool RestCloudAuth::sessionEndedBy(const CloudError& error) const {
  return error.code == "user-token-expired" || error.code == "user-not-found" ||
         error.code == "user-disabled" || error.code == "invalid-user-token";
}

// Ends the session on this device only; no request goes to the service, so this cannot fail for
// want of a network.
void RestCloudAuth::signOut(CloudStatusCallback done) {
  endSession();
  postToMainLoop([done] { done(CloudDone{}); });
}

// Renews the ID token with the refresh token. Calls made while one renewal runs share its answer.
void RestCloudAuth::refresh(std::function<void(CloudStatus)> done) {
  if (!tokens_ || tokens_->refreshToken.empty()) {
    return postToMainLoop([done] { done(CloudError{"no-current-user", "Nobody is signed in."}); });
  }
  refreshWaiters_.push_back(std::move(done));
  // The first caller sends the request and later ones only queue: with three callers the size goes
  // 1, 2, 3 and one request leaves.
  if (refreshWaiters_.size() > 1) return;
  RestRequest r;
  r.url = withApiKey(config_.tokenOrigin + "/v1/token", config_.apiKey);
  r.contentType = "application/x-www-form-urlencoded";
  r.body = "grant_type=refresh_token&refresh_token=" + encodeQueryComponent(tokens_->refreshToken);
  const std::uint64_t session = session_;
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  sendRest(std::move(r), [weak, session](RestReply reply) {
    auto self = weak.lock();
    if (!self || self->session_ != session) return;
    // Taken out before endSession can run, which would otherwise answer these callers with
    // "no-current-user" instead of the real cause.
    auto waiters = std::move(self->refreshWaiters_);
    self->refreshWaiters_.clear();
    CloudStatus status = CloudDone{};
    if (!reply.ok()) {
      status = authErrorOf(reply);
      if (self->sessionEndedBy(status.error())) self->endSession();
    } else {
      const std::string idToken = textOf(reply.json, "id_token");
      if (idToken.empty()) {
        status = CloudError{"internal", "The accounts service sent no token."};
      } else {
        // The reply may bring a new refresh token as well, so the session is saved again right
        // after.
        self->adoptTokens(idToken, textOf(reply.json, "refresh_token"),
                          intOf(reply.json, "expires_in"));
        self->saveSession();
      }
    }
    // Called last, when tokens and session are settled, since getIdTokenResult reads the new token
    // from `tokens_` in its waiter.
    for (auto& w : waiters) w(status);
  });
}

void RestCloudAuth::getIdToken(bool forceRefresh, CloudCallback<std::string> done) {
  getIdTokenResult(forceRefresh, [done](CloudResult<IdTokenResult> r) {
    if (!r) return done(r.error());
    done(r.value().token);
  });
}

// Hands out the held token while it is fresh and renews it otherwise. `user_` is needed too, so a
// sign-in whose lookup is still running counts as nobody signed in.
void RestCloudAuth::getIdTokenResult(bool forceRefresh, CloudCallback<IdTokenResult> done) {
  if (!user_ || !tokens_) {
    return postToMainLoop([done] { done(CloudError{"no-current-user", "Nobody is signed in."}); });
  }
  // Reads `tokens_` when it runs, not now, so after a refresh it gives the renewed token, and
  // after a sign-out an error.
  auto give = [weak = weak_from_this(), done]() {
    auto self = weak.lock();
    if (!self || !self->tokens_) return done(CloudError{"no-current-user", "Nobody is signed in."});
    auto read = readIdTokenClaims(self->tokens_->idToken);
    if (!read)
      return done(CloudError{"internal", "The accounts service sent a token that cannot be read."});
    done(*read);
  };
  // With an end of 4600 the token is fresh up to 4299; at 4300 exactly 300 seconds are left and it
  // is renewed.
  const bool fresh =
      !tokens_->idToken.empty() && tokens_->expiresAt - nowSeconds() > kRenewAheadSeconds;
  // Posted even though the token is at hand, so `done` does not run before this call returns.
  if (fresh && !forceRefresh) return postToMainLoop(give);
  refresh([give, done](CloudStatus s) {
    if (!s) return done(s.error());
    give();
  });
}

void RestCloudAuth::withToken(std::function<void(CloudResult<std::string>)> body) {
  getIdToken(false, std::move(body));
}

// Fetches the account again and replaces the user and the saved session. A failure that does not
// end the session keeps the user as it was.
void RestCloudAuth::reload(CloudStatusCallback done) {
  const std::uint64_t session = session_;
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  withToken([weak, done, session](CloudResult<std::string> token) {
    auto self = weak.lock();
    if (!self) return;
    if (!token) return done(token.error());
    self->lookup([weak, done, session](CloudResult<CloudUser> user) {
      auto self = weak.lock();
      // The session changed while the lookup ran: the answer belongs to someone else's session, so
      // it is dropped and reported as done.
      if (!self || self->session_ != session) return done(CloudDone{});
      if (!user) {
        // A deleted or disabled account signs the user out here; the caller still gets the error.
        if (self->sessionEndedBy(user.error())) self->endSession();
        return done(user.error());
      }
      self->user_ = user.value();
      self->saveSession();
      done(CloudDone{});
    });
  });
}

// An absent value leaves the field alone, an empty one removes it and any other sets it: a display
// name of "" goes out as "DISPLAY_NAME" in deleteAttribute.
void RestCloudAuth::updateProfile(const std::optional<std::string>& displayName,
                                  const std::optional<std::string>& photoUrl,
                                  CloudStatusCallback done) {
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  withToken([weak, done, displayName, photoUrl](CloudResult<std::string> token) {
    auto self = weak.lock();
    if (!self) return;
    if (!token) return done(token.error());
    CloudJson body{{"idToken", token.value()}, {"returnSecureToken", true}};
    CloudJson removed = CloudJson::array();
    if (displayName) {
      if (displayName->empty())
        removed.push_back("DISPLAY_NAME");
      else
        body["displayName"] = *displayName;
    }
    if (photoUrl) {
      if (photoUrl->empty())
        removed.push_back("PHOTO_URL");
      else
        body["photoUrl"] = *photoUrl;
    }
    if (!removed.empty()) body["deleteAttribute"] = removed;
    self->call("update", body, [weak, done, displayName, photoUrl](RestReply reply) {
      auto self = weak.lock();
      if (!self) return;
      if (!reply.ok()) return done(authErrorOf(reply));
      // Takes the values as sent, without another lookup; a removed one becomes empty. A sign-out
      // during the request leaves no user to change.
      if (self->user_) {
        if (displayName) self->user_->displayName = *displayName;
        if (photoUrl) self->user_->photoUrl = *photoUrl;
      }
      const std::string idToken = textOf(reply.json, "idToken");
      if (!idToken.empty()) {
        self->adoptTokens(idToken, textOf(reply.json, "refreshToken"),
                          intOf(reply.json, "expiresIn"));
      }
      // Saved even when no new token came, because the profile itself has changed.
      self->saveSession();
      done(CloudDone{});
    });
  });
}

// Needs a signed-in user; a password forgotten while signed out goes through confirmPasswordReset
// instead.
void RestCloudAuth::updatePassword(const std::string& newPassword, CloudStatusCallback done) {
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  withToken([weak, done, newPassword](CloudResult<std::string> token) {
    auto self = weak.lock();
    if (!self) return;
    if (!token) return done(token.error());
    self->call(
        "update",
        CloudJson{
            {"idToken", token.value()}, {"password", newPassword}, {"returnSecureToken", true}},
        [weak, done](RestReply reply) {
          auto self = weak.lock();
          if (!self) return;
          if (!reply.ok()) return done(authErrorOf(reply));
          // A new password ends the other sessions; this one goes on with the new tokens.
          const std::string idToken = textOf(reply.json, "idToken");
          if (!idToken.empty()) {
            self->adoptTokens(idToken, textOf(reply.json, "refreshToken"),
                              intOf(reply.json, "expiresIn"));
            // Saved at once, so that the next start restores the session with the refresh token
            // now in use.
            self->saveSession();
          }
          done(CloudDone{});
        });
  });
}

// The local session ends only after the service has confirmed; when it refuses, for example with
// "requires-recent-login", the user stays signed in.
void RestCloudAuth::deleteUser(CloudStatusCallback done) {
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  withToken([weak, done](CloudResult<std::string> token) {
    auto self = weak.lock();
    if (!self) return;
    if (!token) return done(token.error());
    self->call("delete", CloudJson{{"idToken", token.value()}}, [weak, done](RestReply reply) {
      auto self = weak.lock();
      if (!self) return;
      if (!reply.ok()) return done(authErrorOf(reply));
      self->endSession();
      done(CloudDone{});
    });
  });
}

// The shared last step of the methods that have the service send an e-mail; only the body differs
// between them.
void RestCloudAuth::sendOob(CloudJson body, CloudStatusCallback done) {
  call("sendOobCode", std::move(body), [done](RestReply reply) {
    if (!reply.ok()) return done(authErrorOf(reply));
    done(CloudDone{});
  });
}

// The ID token tells the service which account to write to, so no address is passed.
void RestCloudAuth::sendEmailVerification(const ActionCodeSettings& settings,
                                          CloudStatusCallback done) {
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  withToken([weak, done, settings](CloudResult<std::string> token) {
    auto self = weak.lock();
    if (!self) return;
    if (!token) return done(token.error());
    CloudJson body{{"requestType", "VERIFY_EMAIL"}, {"idToken", token.value()}};
    addContinueUrl(body, settings);
    self->sendOob(std::move(body), done);
  });
}

// Works without a session: the address alone names the account, so this does not go through
// withToken.
void RestCloudAuth::sendPasswordResetEmail(const std::string& email,
                                           const ActionCodeSettings& settings,
                                           CloudStatusCallback done) {
  CloudJson body{{"requestType", "PASSWORD_RESET"}, {"email", email}};
  addContinueUrl(body, settings);
  sendOob(std::move(body), std::move(done));
}

// Changes nothing in `user_`: the account keeps its address until the code from the e-mail is
// applied, and a later reload brings the new one.
void RestCloudAuth::verifyBeforeUpdateEmail(const std::string& newEmail,
                                            const ActionCodeSettings& settings,
                                            CloudStatusCallback done) {
  std::weak_ptr<RestCloudAuth> weak = weak_from_this();
  withToken([weak, done, settings, newEmail](CloudResult<std::string> token) {
    auto self = weak.lock();
    if (!self) return;
    if (!token) return done(token.error());
    CloudJson body{{"requestType", "VERIFY_AND_CHANGE_EMAIL"},
                   {"idToken", token.value()},
                   {"newEmail", newEmail}};
    addContinueUrl(body, settings);
    self->sendOob(std::move(body), done);
  });
}

// Sends the code without a new password, which makes the service describe the code and not use it
// up.
void RestCloudAuth::checkActionCode(const std::string& code, CloudCallback<ActionCodeInfo> done) {
  call("resetPassword", CloudJson{{"oobCode", code}}, [done](RestReply reply) {
    if (!reply.ok()) return done(authErrorOf(reply));
    ActionCodeInfo info;
    info.mode = modeOf(textOf(reply.json, "requestType"));
    const std::string email = textOf(reply.json, "email");
    const std::string newEmail = textOf(reply.json, "newEmail");
    // `info.email` is the address the account has once the code is applied. For a change that is
    // the reply's newEmail, with email as the previous one; for a recovery the two are the other
    // way round. Other modes have no previous address.
    if (info.mode == kActionModeVerifyAndChangeEmail) {
      info.email = newEmail;
      info.previousEmail = email;
    } else if (info.mode == kActionModeRecoverEmail) {
      info.email = email;
      info.previousEmail = newEmail;
    } else {
      info.email = email;
    }
    done(info);
  });
}

// A code that is valid for something else, such as verifying an e-mail, is refused like a spent
// one. On success the caller gets the address whose password is to be reset.
void RestCloudAuth::verifyPasswordResetCode(const std::string& code,
                                            CloudCallback<std::string> done) {
  checkActionCode(code, [done](CloudResult<ActionCodeInfo> info) {
    if (!info) return done(info.error());
    if (info.value().mode != kActionModeResetPassword) {
      return done(CloudError{"invalid-action-code", "This link is not valid or was already used."});
    }
    done(info.value().email);
  });
}

// The same method as in checkActionCode, but the new password makes it final. No session is
// started, so the user still has to sign in.
void RestCloudAuth::confirmPasswordReset(const std::string& code, const std::string& newPassword,
                                         CloudStatusCallback done) {
  call("resetPassword", CloudJson{{"oobCode", code}, {"newPassword", newPassword}},
       [done](RestReply reply) {
         if (!reply.ok()) return done(authErrorOf(reply));
         done(CloudDone{});
       });
}

// The code alone names the account, so nobody has to be signed in. `user_` is not touched: a
// changed emailVerified or address shows after the next reload.
void RestCloudAuth::applyActionCode(const std::string& code, CloudStatusCallback done) {
  call("update", CloudJson{{"oobCode", code}}, [done](RestReply reply) {
    if (!reply.ok()) return done(authErrorOf(reply));
    done(CloudDone{});
  });
}

}  // namespace veltaro
