/*
 * Runs password accounts on an SQLite store: sign-up, sign-in, sessions, signed ID tokens and
 * mailed action codes. An operation typically checks its input, hands the database work to `job`
 * and continues on the main loop, where the in-memory `session_`, `account_`, `user_` and `token_`
 * change together. `initialize` has to finish first, since it loads or makes the key that signs
 * tokens and then restores a saved session. The database holds refresh tokens and action codes as
 * digests, while the plain refresh token of the current session is kept in the secret store. Work
 * that checks a state and then changes it does both in one SQL transaction.
 */
#include "app/core/platform/cloud/embedded_auth.h"

#include <fcntl.h>
#include <glib.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "app/core/platform/cloud/id_token.h"
#include "app/core/platform/http/reply_fields.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

// A cached token with this many seconds or fewer left is renewed before it is handed out.
constexpr std::int64_t kRefreshMarginSeconds = 300;
// How old a sign-in may be, in seconds, for changing the password or deleting the account.
constexpr std::int64_t kRecentLoginSeconds = 300;
// Lifetimes are in seconds, while the store's times are in microseconds; `sendActionEmail`
// converts.
constexpr std::int64_t kResetCodeSeconds = 3600;
constexpr std::int64_t kEmailCodeSeconds = 3 * 24 * 3600;
constexpr std::size_t kMinPasswordLength = 6;

void logInfo(const std::string& text) {
  g_log("veltaro", G_LOG_LEVEL_MESSAGE, "CloudAuth: %s", text.c_str());
}

CloudError err(const char* code, const char* message) {
  return CloudError{code, message};
}

CloudError noUser() {
  return err("no-current-user", "No account is signed in.");
}

// `randombytes_uniform` draws without the bias that a plain remainder would give towards the first
// letters. `sizeof` counts the closing zero of the alphabet, hence the minus 1.
std::string randomText(std::size_t length) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out(length, 'A');
  for (auto& c : out) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return out;
}

// 32 random bytes become 43 characters of unpadded, URL-safe base64, so the token can stand in a
// link. The length libsodium reports includes the closing zero, which the final `resize` cuts off.
std::string randomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(sizeof bytes, variant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, sizeof bytes, variant);
  out.resize(out.find('\0'));
  return out;
}

// Refresh tokens and action codes are stored only as this digest.
std::string digest(const std::string& secret) {
  // A fast hash without a salt is enough because the inputs are 256 random bits, unlike passwords,
  // which go through `hashPassword`. The same secret gives the same digest, which lets a row be
  // found by equality. The hex form takes 64 characters plus the closing zero.
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()),
                     secret.size(), nullptr, 0);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

// The key by which addresses are compared, so that two spellings differing only in case are one
// account. The `unsigned char` parameter matters: `std::tolower` is undefined for negative values,
// which bytes above 127 can be as plain `char`.
std::string emailKey(const std::string& email) {
  std::string key = email;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key;
}

bool validEmail(const std::string& email) {
  if (email.size() > 254) return false;
  auto at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) {
    return false;
  }
  std::string domain = email.substr(at + 1);
  auto dot = domain.find('.');
  // An empty domain has no dot and is refused by the first test, so `back` is not called on an
  // empty string.
  if (dot == std::string::npos || dot == 0 || domain.back() == '.') return false;
  // Control characters have to go because the address is written into the "To:" line of a message,
  // where a line break would begin another header.
  return std::none_of(email.begin(), email.end(),
                      [](unsigned char c) { return std::isspace(c) || c < 0x20 || c == 0x7f; });
}

// Answers the error to report, or nothing when the address can be used.
std::optional<CloudError> checkEmail(const std::string& email) {
  if (email.empty()) return err("missing-email", "An e-mail address is required.");
  if (!validEmail(email)) return err("invalid-email", "The e-mail address is badly formatted.");
  return std::nullopt;
}

std::optional<CloudError> checkNewPassword(const std::string& password) {
  if (password.empty()) return err("missing-password", "A password is required.");
  // Counts characters and not bytes, so six accented letters that take twelve bytes count as six.
  if (g_utf8_strlen(password.c_str(), static_cast<gssize>(password.size())) <
      static_cast<glong>(kMinPasswordLength)) {
    return err("weak-password", "The password must be 6 characters long or more.");
  }
  return std::nullopt;
}

using Account = EmbeddedAuth::Account;

// The order must match the column numbers in `readAccount`.
constexpr const char* kAccountColumns =
    "uid, email, display_name, photo_url, email_verified, claims, created_at, last_sign_in_at";

Account readAccount(const SqliteStatement& st) {
  Account a;
  a.uid = st.text(0);
  a.email = st.text(1);
  a.displayName = st.text(2);
  a.photoUrl = st.text(3);
  a.emailVerified = st.integer(4) != 0;
  a.claims = CloudJson::parse(st.text(5), nullptr, false);
  // Claims that are not a JSON object are read as none, so later code can search them without a
  // test.
  if (!a.claims.is_object()) a.claims = CloudJson::object();
  a.createdAt = st.integer(6);
  a.lastSignInAt = st.integer(7);
  return a;
}

// Disabled accounts are treated as missing, so disabling one makes its next token renewal or
// session restore fail.
std::optional<Account> accountByUid(SqliteConnection& db, const std::string& uid) {
  SqliteStatement st(db.handle(), std::string("SELECT ") + kAccountColumns +
                                      " FROM accounts WHERE uid = ?1 AND disabled = 0");
  st.bind(1, uid);
  if (!st.step()) return std::nullopt;
  return readAccount(st);
}

// Counts disabled accounts too, unlike `accountByUid`: their address stays taken.
bool emailTaken(SqliteConnection& db, const std::string& email) {
  SqliteStatement st(db.handle(), "SELECT 1 FROM accounts WHERE email_key = ?1");
  st.bind(1, emailKey(email));
  return st.step();
}

// The plain token leaves here once, for the caller to keep; the row holds its digest.
std::string newSession(SqliteConnection& db, const std::string& uid, std::int64_t now) {
  std::string token = randomToken();
  SqliteStatement st(db.handle(),
                     "INSERT INTO sessions(token_hash, uid, created_at) VALUES(?1, ?2, ?3)");
  st.bind(1, digest(token)).bind(2, uid).bind(3, now).step();
  return token;
}

// The row itself is what makes a session valid, so deleting it ends the session at the next check.
// The token must also belong to `uid`.
bool sessionValid(SqliteConnection& db, const std::string& uid, const std::string& token) {
  SqliteStatement st(db.handle(), "SELECT 1 FROM sessions WHERE token_hash = ?1 AND uid = ?2");
  st.bind(1, digest(token)).bind(2, uid);
  return st.step();
}

// The resulting text carries the salt and the cost settings, so verification needs neither, and
// new limits leave existing hashes usable. Hashing can fail when the memory asked for cannot be
// had.
std::optional<std::string> hashPassword(const std::string& password, unsigned long long ops,
                                        std::size_t mem) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.c_str(), password.size(), ops, mem,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return std::nullopt;
  }
  return std::string(out);
}

// For a change of address `email` is the old one and `newEmail` the one to move to. A recovery
// code keeps the same order, so there `email` is the address to go back to.
struct CodeRow {
  std::string uid;
  std::string mode;
  std::string email;
  std::string newEmail;
};

// Looks up an unused, unexpired action code.
CloudResult<CodeRow> findCode(SqliteConnection& db, const std::string& code, std::int64_t now) {
  SqliteStatement st(db.handle(),
                     "SELECT uid, mode, email, new_email, expires_at, used FROM action_codes "
                     "WHERE code_hash = ?1");
  st.bind(1, digest(code));
  // An unknown code and a used one give the same error, and use is tested before age.
  if (!st.step() || st.integer(5) != 0) {
    return err("invalid-action-code", "The action code is invalid or has been used.");
  }
  // A code is expired from the very microsecond in `expires_at`.
  if (st.integer(4) <= now) return err("expired-action-code", "The action code has expired.");
  return CodeRow{st.text(0), st.text(1), st.text(2), st.text(3)};
}

// Must run in the same SQL transaction as the `findCode` that accepted the code, so that a code
// takes effect once.
void markUsed(SqliteConnection& db, const std::string& code) {
  SqliteStatement st(db.handle(), "UPDATE action_codes SET used = 1 WHERE code_hash = ?1");
  st.bind(1, digest(code)).step();
}

// Extends a query the base already has: "page?x=1" continues with "&mode=", while "page" gets
// "?mode=". The escaped copy belongs to this function and is freed with `g_free`.
std::string actionLink(const std::string& base, const std::string& mode, const std::string& code) {
  char* escapedCode = g_uri_escape_string(code.c_str(), nullptr, FALSE);
  std::string link = base + (base.find('?') == std::string::npos ? "?" : "&") + "mode=" + mode +
                     "&oobCode=" + escapedCode;
  g_free(escapedCode);
  return link;
}

// Writes one e-mail into the outbox: a private folder, a new file readable by the user only.
// Answers the file's path, or an error.
CloudResult<std::string> writeOutbox(const std::string& dir, const std::string& to,
                                     const std::string& subject, const std::string& body,
                                     std::int64_t now) {
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
    return err("internal", "The outbox folder could not be created.");
  }
  // Making the folder does not alter one that already exists, so the permissions are set
  // separately.
  chmod(dir.c_str(), 0700);
  // Names sort in the order the messages were written.
  static std::atomic<unsigned> sequence{0};
  char seq[16];
  // Orders messages written within the same microsecond. The zero padding keeps 000009 before
  // 000010 when names are sorted as text.
  g_snprintf(seq, sizeof seq, "%06u", sequence.fetch_add(1) % 1000000);
  // The sequence starts again at 0 in each run, so the random part keeps names apart between runs.
  std::string file = dir + "/" + std::to_string(now) + "-" + seq + "-" + randomText(8) + ".eml";
  // `O_EXCL` makes the call fail if the name already exists, instead of writing into a file
  // someone else made.
  int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return err("internal", "The outbox message could not be written.");
  std::string text = "To: " + to + "\nSubject: " + subject + "\n\n" + body + "\n";
  // A short write counts as a failure. `close` stands first in the next line so that the
  // descriptor is closed either way, and its own error counts too.
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = close(fd) == 0 && ok;
  if (!ok) {
    // Removes the partial file, so that the outbox does not keep half a message.
    unlink(file.c_str());
    return err("internal", "The outbox message could not be written.");
  }
  return file;
}

CloudUser toUser(const Account& a) {
  CloudUser u;
  u.uid = a.uid;
  u.email = a.email;
  u.displayName = a.displayName;
  u.photoUrl = a.photoUrl;
  u.emailVerified = a.emailVerified;
  u.providerData.push_back({kPasswordProviderId, a.email, a.email, a.displayName});
  u.creationTime = Timestamp{a.createdAt};
  u.lastSignInTime = Timestamp{a.lastSignInAt};
  return u;
}

}  // namespace

EmbeddedAuth::EmbeddedAuth(std::shared_ptr<EmbeddedStore> store,
                           std::shared_ptr<SecretStore> secrets, EmbeddedAuthOptions options)
    : store_(std::move(store)), secrets_(std::move(secrets)), options_(std::move(options)) {
  // `sodium_init` answers 1 when it has already run, so only a negative value is a failure.
  // `g_error` ends the process.
  if (sodium_init() < 0) g_error("libsodium could not be initialised");
}

// Options can supply the clock; otherwise it is the system time. Both are in microseconds.
std::int64_t EmbeddedAuth::nowMicros() const {
  return options_.clock ? options_.clock() : Timestamp::now().micros;
}

// Runs `work` with the store's connection and brings its result to `onMain` on the main loop. A
// store that did not open and an `SqliteError` thrown by `work` both arrive as error results.
// `work` must capture copies and not `this`, since the object may be gone when it runs; in that
// case `onMain` is dropped and its callback is not called.
template <typename R>
void EmbeddedAuth::job(std::function<CloudResult<R>(SqliteConnection&)> work,
                       std::function<void(EmbeddedAuth&, CloudResult<R>)> onMain) {
  std::weak_ptr<EmbeddedAuth> weak = weak_from_this();
  store_->post([work = std::move(work), onMain = std::move(onMain), weak](
                   SqliteConnection* db, const CloudError& openError) mutable {
    std::optional<CloudResult<R>> result;
    if (db == nullptr) {
      result.emplace(openError);
    } else {
      try {
        result.emplace(work(*db));
      } catch (const SqliteError& e) {
        result.emplace(
            CloudError{"internal", std::string("The account store failed: ") + e.what()});
      }
    }
    postToMainLoop([onMain = std::move(onMain), weak, r = std::move(*result)]() mutable {
      if (auto self = weak.lock()) onMain(*self, std::move(r));
    });
  });
}

// Reads the signing key, or makes and saves one, and then restores the session. `done` gets
// success on every path that reaches it, also when nothing could be restored or kept: being signed
// out is a normal outcome here.
void EmbeddedAuth::initialize(CloudStatusCallback done) {
  std::weak_ptr<EmbeddedAuth> weak = weak_from_this();
  secrets_->read(kSigningKeySecret, [weak, done](CloudResult<std::optional<std::string>> r) {
    auto self = weak.lock();
    if (!self) return;
    if (!r) {
      // No keyring: tokens are signed with a key of this run only, and no session is saved.
      g_log("veltaro", G_LOG_LEVEL_WARNING,
            "CloudAuth: secure store unavailable; sessions will not be kept (%s)",
            r.error().message.c_str());
      self->key_ = id_token::generateKey();
      self->persistSessions_ = false;
      return done(CloudDone{});
    }
    self->persistSessions_ = true;
    std::string decoded;
    if (r.value()) {
      // Base64 text is longer than the bytes it stands for, so a buffer of the text's size is
      // large enough.
      decoded.assign(r.value()->size(), '\0');
      std::size_t len = 0;
      // A stored key that does not decode, or decodes to the wrong length, is treated like a
      // missing one and replaced.
      if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()), decoded.size(),
                            r.value()->data(), r.value()->size(), nullptr, &len, nullptr,
                            sodium_base64_VARIANT_ORIGINAL) == 0 &&
          len == id_token::kKeyBytes) {
        decoded.resize(len);
        self->key_ = decoded;
        return self->restoreSession(done);
      }
    }
    // A new key makes ID tokens signed with the previous one fail. A saved session survives it,
    // because a session rests on its refresh token and a fresh ID token is minted on restore.
    self->key_ = id_token::generateKey();
    std::string encoded(
        sodium_base64_encoded_len(self->key_.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(),
                      reinterpret_cast<const unsigned char*>(self->key_.data()), self->key_.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.find('\0'));
    self->secrets_->write(kSigningKeySecret, encoded, [weak, done](CloudStatus s) {
      auto self = weak.lock();
      if (!self) return;
      // Without a saved key, sessions are not persisted either, and `restoreSession` then returns
      // at once.
      if (!s) self->persistSessions_ = false;
      self->restoreSession(done);
    });
  });
}

void EmbeddedAuth::restoreSession(CloudStatusCallback done) {
  if (!persistSessions_) return done(CloudDone{});
  std::weak_ptr<EmbeddedAuth> weak = weak_from_this();
  secrets_->read(kSessionSecret, [weak, done](CloudResult<std::optional<std::string>> r) {
    auto self = weak.lock();
    if (!self) return;
    if (!r || !r.value()) return done(CloudDone{});
    auto saved = CloudJson::parse(*r.value(), nullptr, false);
    if (!saved.is_object()) return done(CloudDone{});
    // A missing `authTime` becomes 0, which lies so far back that the session does not count as a
    // recent sign-in.
    Session session{reply_fields::textOr(saved, "uid"), reply_fields::textOr(saved, "refreshToken"),
                    reply_fields::integer(saved, "authTime").value_or(0)};
    self->job<Account>(
        [session](SqliteConnection& db) -> CloudResult<Account> {
          // The session may have been ended in the store while its copy stayed in the secret
          // store, for example by a password reset.
          if (!sessionValid(db, session.uid, session.refreshToken)) {
            return err("user-token-expired", "The saved session has ended.");
          }
          auto account = accountByUid(db, session.uid);
          if (!account) return err("user-not-found", "The account no longer exists.");
          return *account;
        },
        [session, done](EmbeddedAuth& self, CloudResult<Account> account) {
          if (account) {
            // Set before `adoptAccount`, because `mintToken` takes the sign-in time from
            // `session_`.
            self.session_ = session;
            self.adoptAccount(account.value());
            logInfo("restored the session of " + session.uid);
          } else {
            self.secrets_->remove(kSessionSecret, [](CloudStatus) {});
          }
          done(CloudDone{});
        });
  });
}

// Replaces the account, the user built from it and the token in one go, so that they agree.
// `session_` must already be set.
void EmbeddedAuth::adoptAccount(const Account& account) {
  account_ = account;
  user_ = toUser(account);
  mintToken(account);
}

// Copies the claims as they are now into the token, where they stay until the next minting. The
// sign-in time is the session's own, so renewing a token does not make the sign-in look recent.
void EmbeddedAuth::mintToken(const Account& account) {
  id_token::Subject subject{account.uid,
                            account.email,
                            account.emailVerified,
                            kPasswordProviderId,
                            session_ ? session_->authTimeSeconds : 0,
                            account.claims};
  token_ = id_token::mint(key_, options_.issuer, subject, nowSeconds());
}

// Writes the plain refresh token, since the digest in the database cannot be turned back into it.
// A failed write is only logged, and the session goes on in memory.
void EmbeddedAuth::saveSession() {
  if (!persistSessions_ || !session_) return;
  CloudJson saved = {{"uid", session_->uid},
                     {"refreshToken", session_->refreshToken},
                     {"authTime", session_->authTimeSeconds}};
  secrets_->write(kSessionSecret, saved.dump(), [](CloudStatus s) {
    if (!s) g_log("veltaro", G_LOG_LEVEL_WARNING, "CloudAuth: the session could not be saved");
  });
}

// Clears memory and the saved secret, but leaves the session's row in the database; `signOut`
// deletes that itself.
void EmbeddedAuth::clearSession() {
  session_.reset();
  account_.reset();
  user_.reset();
  token_.reset();
  if (persistSessions_) secrets_->remove(kSessionSecret, [](CloudStatus) {});
}

// The bound is inclusive: 300 seconds after signing in still counts, 301 does not. A restored
// session keeps its saved time, so restarting the program is not a new sign-in.
bool EmbeddedAuth::recentlySignedIn() const {
  return session_ && nowSeconds() - session_->authTimeSeconds <= kRecentLoginSeconds;
}

// The session comes first because the token needs its time, and `done` comes last so that the
// callback finds the state complete.
void EmbeddedAuth::finishSignIn(CloudResult<SignedIn> result, CloudCallback<CloudUser> done) {
  if (!result) return done(result.error());
  const SignedIn& in = result.value();
  session_ = Session{in.account.uid, in.refreshToken, nowSeconds()};
  adoptAccount(in.account);
  saveSession();
  logInfo("signed in " + in.account.uid);
  done(*user_);
}

// Last step of a sign-in or sign-up, inside the transaction the caller opened for its own change,
// so that change and the session row are committed together. `uid` must name an existing, enabled
// account, since `accountByUid` finds no other and the result is used directly.
EmbeddedAuth::SignedIn EmbeddedAuth::openSession(SqliteConnection& db, SqliteTransaction& tx,
                                                 const std::string& uid, std::int64_t now) {
  std::string token = newSession(db, uid, now);
  auto account = accountByUid(db, uid);
  tx.commit();
  return SignedIn{*account, token};
}

void EmbeddedAuth::signInJob(std::function<CloudResult<SignedIn>(SqliteConnection&)> work,
                             CloudCallback<CloudUser> done) {
  job<SignedIn>(std::move(work),
                [done = std::move(done)](EmbeddedAuth& self, CloudResult<SignedIn> r) {
                  self.finishSignIn(std::move(r), done);
                });
}

void EmbeddedAuth::signInWithEmailAndPassword(const std::string& email, const std::string& password,
                                              CloudCallback<CloudUser> done) {
  // Early errors are posted and not called directly, so `done` does not run before this method has
  // returned.
  if (auto e = checkEmail(email)) return postToMainLoop([done, e] { done(*e); });
  if (password.empty()) {
    return postToMainLoop([done] { done(err("missing-password", "A password is required.")); });
  }
  const std::int64_t now = nowMicros();
  signInJob(
      [email, password, now](SqliteConnection& db) -> CloudResult<SignedIn> {
        // Serves both an unknown address and a wrong password, so the message does not tell which
        // it was.
        const CloudError wrong = err("invalid-credential", "The e-mail or password is incorrect.");
        std::string uid, hash;
        bool disabled = false;
        {
          // The lookup's statement ends here: a read left open would pin an old snapshot and
          // make the write below fail at once ("database is locked") after another writer.
          SqliteStatement st(
              db.handle(),
              "SELECT uid, password_hash, disabled FROM accounts WHERE email_key = ?1");
          st.bind(1, emailKey(email));
          if (!st.step()) return wrong;
          uid = st.text(0);
          hash = st.text(1);
          disabled = st.integer(2) != 0;
        }
        // Verification is slow by design, so it runs before the transaction opens and does not
        // hold up other writers. It takes salt and cost from the stored hash.
        if (crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) != 0) {
          return wrong;
        }
        // Told only after the password has matched, so someone without it gets the general error.
        if (disabled) return err("user-disabled", "The account has been disabled.");
        // Joins the new sign-in time and the new session; `openSession` commits both.
        SqliteTransaction tx(db);
        SqliteStatement up(db.handle(), "UPDATE accounts SET last_sign_in_at = ?1 WHERE uid = ?2");
        up.bind(1, now).bind(2, uid).step();
        return openSession(db, tx, uid, now);
      },
      std::move(done));
}

void EmbeddedAuth::createUserWithEmailAndPassword(const std::string& email,
                                                  const std::string& password,
                                                  CloudCallback<CloudUser> done) {
  if (auto e = checkEmail(email)) return postToMainLoop([done, e] { done(*e); });
  if (auto e = checkNewPassword(password)) return postToMainLoop([done, e] { done(*e); });
  const std::int64_t now = nowMicros();
  const auto ops = options_.passwordOpsLimit;
  const auto mem = options_.passwordMemLimit;
  signInJob(
      [email, password, now, ops, mem](SqliteConnection& db) -> CloudResult<SignedIn> {
        const CloudError taken =
            err("email-already-in-use", "The e-mail address is already used by another account.");
        // A first look that saves the costly hashing when the address is plainly taken. It is
        // repeated inside the transaction, because another writer may have used the address while
        // the password was being hashed.
        if (emailTaken(db, email)) return taken;
        auto hash = hashPassword(password, ops, mem);
        if (!hash) return err("internal", "The password could not be hashed.");
        SqliteTransaction tx(db);
        if (emailTaken(db, email)) return taken;
        std::string uid = randomText(28);
        SqliteStatement st(db.handle(),
                           "INSERT INTO accounts(uid, email, email_key, password_hash, created_at, "
                           "last_sign_in_at) VALUES(?1, ?2, ?3, ?4, ?5, ?5)");
        // The address is stored as typed, next to its lower-case key. One value fills both times,
        // as signing up also signs in.
        st.bind(1, uid).bind(2, email).bind(3, emailKey(email)).bind(4, *hash).bind(5, now).step();
        return openSession(db, tx, uid, now);
      },
      std::move(done));
}

void EmbeddedAuth::signInWithProvider(const std::string& providerId,
                                      const std::vector<std::string>&,
                                      CloudCallback<CloudUser> done) {
  (void)providerId;
  postToMainLoop([done] {
    done(err("operation-not-allowed", "This sign-in method is not available in this build."));
  });
}

void EmbeddedAuth::signOut(CloudStatusCallback done) {
  if (session_) {
    // Copied because `clearSession` below empties `session_` before the job runs.
    std::string uid = session_->uid;
    std::string token = session_->refreshToken;
    job<CloudDone>(
        [token](SqliteConnection& db) -> CloudResult<CloudDone> {
          SqliteStatement st(db.handle(), "DELETE FROM sessions WHERE token_hash = ?1");
          st.bind(1, digest(token)).step();
          return CloudDone{};
        },
        [](EmbeddedAuth&, CloudResult<CloudDone>) {});
    logInfo("signed out " + uid);
  }
  // Does not wait for the store: the account is signed out in memory as soon as this method
  // returns.
  clearSession();
  postToMainLoop([done] { done(CloudDone{}); });
}

void EmbeddedAuth::getIdToken(bool forceRefresh, CloudCallback<std::string> done) {
  getIdTokenResult(forceRefresh, [done](CloudResult<IdTokenResult> r) {
    if (!r) return done(r.error());
    done(r.value().token);
  });
}

// Hands out the cached token while it lasts. Otherwise it asks the store whether session and
// account still stand, and mints a new token from the account as it is now. A session ended
// elsewhere is therefore noticed at the next renewal and not before.
void EmbeddedAuth::getIdTokenResult(bool forceRefresh, CloudCallback<IdTokenResult> done) {
  if (!session_) return postToMainLoop([done] { done(noUser()); });
  // A token with 301 seconds left is returned as it is; one with 300 is renewed.
  if (!forceRefresh && token_ &&
      token_->expirationTimeSeconds - nowSeconds() > kRefreshMarginSeconds) {
    return postToMainLoop([done, t = *token_] { done(t); });
  }
  Session session = *session_;
  job<Account>(
      [session](SqliteConnection& db) -> CloudResult<Account> {
        if (!sessionValid(db, session.uid, session.refreshToken)) {
          return err("user-token-expired", "The session has ended. Please sign in again.");
        }
        auto account = accountByUid(db, session.uid);
        if (!account) return err("user-token-expired", "The account is no longer available.");
        return *account;
      },
      [done, session](EmbeddedAuth& self, CloudResult<Account> r) {
        // The session may have changed while the store was asked.
        if (!self.session_ || self.session_->refreshToken != session.refreshToken) {
          return done(noUser());
        }
        if (!r) {
          // Other errors, such as a failing store, leave the session in place so that a later call
          // can succeed.
          if (r.error().code == "user-token-expired") self.clearSession();
          return done(r.error());
        }
        self.adoptAccount(r.value());
        done(*self.token_);
      });
}

// Works out on whose behalf documents are read and written. The callback has no way to report an
// error, so a failure to get or verify the token gives the same default context as having nobody
// signed in.
void EmbeddedAuth::authContext(std::function<void(AuthContext)> done) {
  if (!session_) return postToMainLoop([done] { done(AuthContext{}); });
  std::weak_ptr<EmbeddedAuth> weak = weak_from_this();
  getIdTokenResult(false, [weak, done](CloudResult<IdTokenResult> r) {
    auto self = weak.lock();
    if (!self || !r) return done(AuthContext{});
    auto verified = self->verifyIdToken(r.value().token);
    if (!verified) return done(AuthContext{});
    AuthContext who{reply_fields::textOr(verified.value().claims, "sub"),
                    verified.value().isAdmin()};
    // Only a context with the operator claim costs the extra query below.
    if (!who.admin) return done(who);
    // A token keeps its claims until it is renewed; the operator claim counts only while the
    // account still carries it, so a claim withdrawn refuses the very next read or write.
    self->job<bool>(
        [uid = who.uid](SqliteConnection& db) -> CloudResult<bool> {
          auto account = accountByUid(db, uid);
          if (!account) return false;
          auto it = account->claims.find("admin");
          // The claim must be the boolean true; the text "true" or the number 1 does not count.
          return it != account->claims.end() && it->is_boolean() && it->get<bool>();
        },
        [who, done](EmbeddedAuth&, CloudResult<bool> stillAdmin) mutable {
          // A failing store takes the operator right away but keeps the uid, so the caller goes on
          // as an ordinary user.
          who.admin = stillAdmin.ok() && stillAdmin.value();
          done(who);
        });
  });
}

// Accepts what this object's own key signed. After a run without a keyring that key is gone, and
// its tokens no longer verify.
CloudResult<IdTokenResult> EmbeddedAuth::verifyIdToken(const std::string& token) const {
  return id_token::verify(key_, options_.issuer, token, nowSeconds());
}

// Forcing a renewal reads the account again, which also picks up changes made to it elsewhere.
void EmbeddedAuth::reload(CloudStatusCallback done) {
  if (!session_) return postToMainLoop([done] { done(noUser()); });
  getIdTokenResult(true, [done](CloudResult<IdTokenResult> r) {
    if (!r) return done(r.error());
    done(CloudDone{});
  });
}

void EmbeddedAuth::updateProfile(const std::optional<std::string>& displayName,
                                 const std::optional<std::string>& photoUrl,
                                 CloudStatusCallback done) {
  if (!session_) return postToMainLoop([done] { done(noUser()); });
  std::string uid = session_->uid;
  job<Account>(
      [uid, displayName, photoUrl](SqliteConnection& db) -> CloudResult<Account> {
        // An absent value is bound as NULL, which `coalesce` turns into the present content of the
        // column. An empty string is a value and replaces it, so passing "" clears the name while
        // passing nothing keeps it.
        SqliteStatement st(db.handle(),
                           "UPDATE accounts SET display_name = coalesce(?1, display_name), "
                           "photo_url = coalesce(?2, photo_url) WHERE uid = ?3");
        if (displayName)
          st.bind(1, *displayName);
        else
          st.bindNull(1);
        if (photoUrl)
          st.bind(2, *photoUrl);
        else
          st.bindNull(2);
        st.bind(3, uid).step();
        // An update that matches no row is not an SQL error; a missing account shows only in this
        // lookup.
        auto account = accountByUid(db, uid);
        if (!account) return err("user-not-found", "The account no longer exists.");
        return *account;
      },
      [done, uid](EmbeddedAuth& self, CloudResult<Account> r) {
        if (!r) return done(r.error());
        // Another account may have signed in while the store was working, and its state must not
        // be overwritten.
        if (self.session_ && self.session_->uid == uid) self.adoptAccount(r.value());
        done(CloudDone{});
      });
}

// Requires a recent sign-in, then replaces the hash and ends the account's other sessions in one
// transaction.
void EmbeddedAuth::updatePassword(const std::string& newPassword, CloudStatusCallback done) {
  if (!session_) return postToMainLoop([done] { done(noUser()); });
  if (auto e = checkNewPassword(newPassword)) return postToMainLoop([done, e] { done(*e); });
  if (!recentlySignedIn()) {
    return postToMainLoop([done] {
      done(err("requires-recent-login", "Sign in again before changing the password."));
    });
  }
  Session session = *session_;
  const auto ops = options_.passwordOpsLimit;
  const auto mem = options_.passwordMemLimit;
  job<CloudDone>(
      [session, newPassword, ops, mem](SqliteConnection& db) -> CloudResult<CloudDone> {
        // Hashed before the transaction opens, so the slow step does not hold up other writers.
        auto hash = hashPassword(newPassword, ops, mem);
        if (!hash) return err("internal", "The password could not be hashed.");
        SqliteTransaction tx(db);
        SqliteStatement st(db.handle(), "UPDATE accounts SET password_hash = ?1 WHERE uid = ?2");
        st.bind(1, *hash).bind(2, session.uid).step();
        // Other sessions of the account end with the old password.
        SqliteStatement end(db.handle(),
                            "DELETE FROM sessions WHERE uid = ?1 AND token_hash <> ?2");
        // The current session is spared by its digest, so the user stays signed in here.
        end.bind(1, session.uid).bind(2, digest(session.refreshToken)).step();
        tx.commit();
        return CloudDone{};
      },
      [done](EmbeddedAuth&, CloudResult<CloudDone> r) { done(r); });
}

void EmbeddedAuth::deleteUser(CloudStatusCallback done) {
  if (!session_) return postToMainLoop([done] { done(noUser()); });
  if (!recentlySignedIn()) {
    return postToMainLoop([done] {
      done(err("requires-recent-login", "Sign in again before deleting the account."));
    });
  }
  std::string uid = session_->uid;
  job<CloudDone>(
      [uid](SqliteConnection& db) -> CloudResult<CloudDone> {
        SqliteTransaction tx(db);
        // Rows that name the account go first, so none is left pointing at a missing account. The
        // single transaction keeps a failure from removing only part of it.
        for (const char* sql :
             {"DELETE FROM sessions WHERE uid = ?1", "DELETE FROM action_codes WHERE uid = ?1",
              "DELETE FROM accounts WHERE uid = ?1"}) {
          SqliteStatement st(db.handle(), sql);
          st.bind(1, uid).step();
        }
        tx.commit();
        return CloudDone{};
      },
      [done, uid](EmbeddedAuth& self, CloudResult<CloudDone> r) {
        // A failed deletion leaves the user signed in.
        if (r && self.session_ && self.session_->uid == uid) self.clearSession();
        if (r) logInfo("deleted the account " + uid);
        done(r);
      });
}

// Stores the digest of a new code and writes the message that carries the code itself. The text
// arguments are taken by value because the work runs later on the store, when the caller's strings
// may be gone.
void EmbeddedAuth::sendActionEmail(std::string uid, std::string mode, std::string email,
                                   std::string newEmail, const ActionCodeSettings& settings,
                                   CloudStatusCallback done) {
  const std::int64_t now = nowMicros();
  // Options are copied into locals so that the closure below captures plain values and does not
  // reach through `this`. An address given in the settings goes before the configured one.
  const std::string base = settings.url.empty() ? options_.actionUrl : settings.url;
  const std::string outbox = options_.outboxDir;
  job<std::string>(
      [=](SqliteConnection& db) -> CloudResult<std::string> {
        std::string code = randomToken();
        const std::int64_t lifetime =
            mode == kActionModeResetPassword ? kResetCodeSeconds : kEmailCodeSeconds;
        // A change is confirmed from the new address, which shows that its mail arrives there. The
        // other messages go to `email`, which for a recovery is the old address.
        std::string to = mode == kActionModeVerifyAndChangeEmail ? newEmail : email;
        std::string subject;
        std::string body;
        if (mode == kActionModeResetPassword) {
          subject = "Reset your password";
          body = "Follow this link to choose a new password for your account:";
        } else if (mode == kActionModeVerifyEmail) {
          subject = "Verify your e-mail address";
          body = "Follow this link to verify your e-mail address:";
        } else if (mode == kActionModeVerifyAndChangeEmail) {
          subject = "Confirm your new e-mail address";
          body = "Follow this link to make this address your account's sign-in address:";
        } else {
          subject = "Your sign-in e-mail address was changed";
          body = "If you did not change it, follow this link to restore " + email + ":";
        }
        body += "\n\n" + actionLink(base, mode, code) + "\n\nmode: " + mode + "\noobCode: " + code;
        SqliteStatement st(db.handle(),
                           "INSERT INTO action_codes(code_hash, uid, mode, email, new_email, "
                           "expires_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        st.bind(1, digest(code)).bind(2, uid).bind(3, mode).bind(4, email).bind(5, newEmail);
        // Seconds become microseconds: a reset code's 3600 make 3600000000, which needs the 64-bit
        // type of `lifetime`.
        st.bind(6, now + lifetime * 1000000).step();
        return writeOutbox(outbox, to, subject, body, now);
      },
      [done, mode](EmbeddedAuth&, CloudResult<std::string> r) {
        if (!r) return done(r.error());
        logInfo("a " + mode + " e-mail was written to the outbox: " + r.value());
        done(CloudDone{});
      });
}

void EmbeddedAuth::sendEmailVerification(const ActionCodeSettings& settings,
                                         CloudStatusCallback done) {
  if (!account_) return postToMainLoop([done] { done(noUser()); });
  sendActionEmail(account_->uid, kActionModeVerifyEmail, account_->email, "", settings, done);
}

// Takes two trips to the store: one to find the account, and one in `sendActionEmail` for the code
// and the message.
void EmbeddedAuth::sendPasswordResetEmail(const std::string& email,
                                          const ActionCodeSettings& settings,
                                          CloudStatusCallback done) {
  if (auto e = checkEmail(email)) return postToMainLoop([done, e] { done(*e); });
  job<std::optional<Account>>(
      [email](SqliteConnection& db) -> CloudResult<std::optional<Account>> {
        SqliteStatement st(db.handle(), "SELECT uid FROM accounts WHERE email_key = ?1");
        st.bind(1, emailKey(email));
        if (!st.step()) return std::optional<Account>();
        // A disabled account comes back empty here and is then handled like an unknown address.
        return accountByUid(db, st.text(0));
      },
      [done, settings](EmbeddedAuth& self, CloudResult<std::optional<Account>> r) {
        if (!r) return done(r.error());
        // Whether an address has an account is not revealed to the caller.
        if (!r.value()) {
          logInfo("password reset asked for an address without an account");
          return done(CloudDone{});
        }
        const Account& a = *r.value();
        self.sendActionEmail(a.uid, kActionModeResetPassword, a.email, "", settings, done);
      });
}

// Changes nothing on the account: the new address takes effect when its code reaches
// `applyActionCode`. The check made here gives an early answer and is repeated there, because a
// code lives for three days and the address may be taken by then.
void EmbeddedAuth::verifyBeforeUpdateEmail(const std::string& newEmail,
                                           const ActionCodeSettings& settings,
                                           CloudStatusCallback done) {
  if (!account_) return postToMainLoop([done] { done(noUser()); });
  if (auto e = checkEmail(newEmail)) return postToMainLoop([done, e] { done(*e); });
  Account a = *account_;
  job<bool>(
      [newEmail](SqliteConnection& db) -> CloudResult<bool> { return emailTaken(db, newEmail); },
      [done, settings, a, newEmail](EmbeddedAuth& self, CloudResult<bool> taken) {
        if (!taken) return done(taken.error());
        if (taken.value()) {
          return done(err("email-already-in-use",
                          "The e-mail address is already used by another account."));
        }
        self.sendActionEmail(a.uid, kActionModeVerifyAndChangeEmail, a.email, newEmail, settings,
                             done);
      });
}

// Looks at a code without using it up, so it can be shown to the user before it is applied.
void EmbeddedAuth::checkActionCode(const std::string& code, CloudCallback<ActionCodeInfo> done) {
  const std::int64_t now = nowMicros();
  job<ActionCodeInfo>(
      [code, now](SqliteConnection& db) -> CloudResult<ActionCodeInfo> {
        auto row = findCode(db, code, now);
        if (!row) return row.error();
        const CodeRow& c = row.value();
        // The first address is the one the account will have once the code is applied. For a
        // change from A to B that gives B, then A; the recovery code of that change gives A, then
        // B.
        if (c.mode == kActionModeVerifyAndChangeEmail) {
          return ActionCodeInfo{c.mode, c.newEmail, c.email};
        }
        return ActionCodeInfo{c.mode, c.email, c.newEmail};
      },
      [done](EmbeddedAuth&, CloudResult<ActionCodeInfo> r) { done(r); });
}

// `checkActionCode` accepts a code of any mode, so the mode is tested here. The code stays usable
// for `confirmPasswordReset`.
void EmbeddedAuth::verifyPasswordResetCode(const std::string& code,
                                           CloudCallback<std::string> done) {
  checkActionCode(code, [done](CloudResult<ActionCodeInfo> r) {
    if (!r) return done(r.error());
    if (r.value().mode != kActionModeResetPassword) {
      return done(err("invalid-action-code", "The action code is not a password reset code."));
    }
    done(r.value().email);
  });
}

void EmbeddedAuth::confirmPasswordReset(const std::string& code, const std::string& newPassword,
                                        CloudStatusCallback done) {
  if (auto e = checkNewPassword(newPassword)) return postToMainLoop([done, e] { done(*e); });
  const std::int64_t now = nowMicros();
  const auto ops = options_.passwordOpsLimit;
  const auto mem = options_.passwordMemLimit;
  job<std::string>(
      [code, newPassword, now, ops, mem](SqliteConnection& db) -> CloudResult<std::string> {
        // Hashed before the transaction opens, as in `updatePassword`, at the price of doing so
        // for a bad code too.
        auto hash = hashPassword(newPassword, ops, mem);
        if (!hash) return err("internal", "The password could not be hashed.");
        SqliteTransaction tx(db);
        // Looked up inside the transaction that also marks it used, so two attempts with one code
        // cannot both succeed. The error returns below leave without a commit, and the code stays
        // as it was.
        auto row = findCode(db, code, now);
        if (!row) return row.error();
        if (row.value().mode != kActionModeResetPassword) {
          return err("invalid-action-code", "The action code is not a password reset code.");
        }
        markUsed(db, code);
        SqliteStatement st(db.handle(), "UPDATE accounts SET password_hash = ?1 WHERE uid = ?2");
        st.bind(1, *hash).bind(2, row.value().uid).step();
        // Every session of the account ends with the old password.
        SqliteStatement end(db.handle(), "DELETE FROM sessions WHERE uid = ?1");
        end.bind(1, row.value().uid).step();
        tx.commit();
        return row.value().uid;
      },
      [done](EmbeddedAuth& self, CloudResult<std::string> r) {
        if (!r) return done(r.error());
        // The rows of the account's sessions are gone, the one held in memory included, so it ends
        // here as well.
        if (self.session_ && self.session_->uid == r.value()) self.clearSession();
        logInfo("password reset for " + r.value());
        done(CloudDone{});
      });
}

// Applies a code that verifies, changes or restores an address. The check of the code, the change
// and the mark of use are one transaction, so an error leaves all three undone.
void EmbeddedAuth::applyActionCode(const std::string& code, CloudStatusCallback done) {
  const std::int64_t now = nowMicros();
  // `account` is empty when the account is missing or disabled.
  struct Applied {
    CodeRow row;
    std::optional<Account> account;
  };
  job<Applied>(
      [code, now](SqliteConnection& db) -> CloudResult<Applied> {
        SqliteTransaction tx(db);
        auto found = findCode(db, code, now);
        if (!found) return found.error();
        const CodeRow& c = found.value();
        if (c.mode == kActionModeVerifyEmail) {
          // The address must still be the one the message went to. If it has changed since, no row
          // matches and nothing is verified, though the code is used up.
          SqliteStatement st(db.handle(),
                             "UPDATE accounts SET email_verified = 1 WHERE uid = ?1 AND "
                             "email_key = ?2");
          st.bind(1, c.uid).bind(2, emailKey(c.email)).step();
        } else if (c.mode == kActionModeVerifyAndChangeEmail || c.mode == kActionModeRecoverEmail) {
          // Change to the new address, or back to the old one.
          const std::string target = c.mode == kActionModeRecoverEmail ? c.email : c.newEmail;
          // The account's own row is left out, so going back to an address it already has is no
          // conflict.
          SqliteStatement other(db.handle(),
                                "SELECT 1 FROM accounts WHERE email_key = ?1 AND uid <> ?2");
          other.bind(1, emailKey(target)).bind(2, c.uid);
          if (other.step()) {
            return err("email-already-in-use",
                       "The e-mail address is already used by another account.");
          }
          // The link was sent to `target`, so following it also verifies that address.
          SqliteStatement st(db.handle(),
                             "UPDATE accounts SET email = ?1, email_key = ?2, email_verified = 1 "
                             "WHERE uid = ?3");
          st.bind(1, target).bind(2, emailKey(target)).bind(3, c.uid).step();
        } else {
          // Password reset codes end here. Nothing has been marked, so such a code still works in
          // `confirmPasswordReset`.
          return err("invalid-action-code", "This action code cannot be applied.");
        }
        markUsed(db, code);
        // Read before the commit but after the update, so it already shows the new address.
        auto account = accountByUid(db, c.uid);
        tx.commit();
        return Applied{c, account};
      },
      [done](EmbeddedAuth& self, CloudResult<Applied> r) {
        if (!r) return done(r.error());
        const Applied& a = r.value();
        if (a.account && self.session_ && self.session_->uid == a.row.uid) {
          // Mints a new token too, so the token carries the changed address at once.
          self.adoptAccount(*a.account);
        }
        if (a.row.mode == kActionModeVerifyAndChangeEmail) {
          // The old address gets a link that undoes the change.
          return self.sendActionEmail(a.row.uid, kActionModeRecoverEmail, a.row.email,
                                      a.row.newEmail, ActionCodeSettings{}, done);
        }
        done(CloudDone{});
      });
}

}  // namespace veltaro
