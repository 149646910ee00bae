/*
 * Reads and writes account records through the cloud's document store and turns each reply into an
 * Outcome. A method that takes a uid builds the document path before it calls the store, so a
 * refused id is answered before the method returns. Errors pass through a local `fail`, which logs
 * the original and hands the caller a MessageException with that method's prefix. The cloud
 * callbacks hold copies of what they need and not `this`, so none of them relies on the repository
 * outliving the call.
 */
#include "app/core/repositories/user_repository.h"

#include <stdexcept>

#include "app/core/errors/message_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/platform/cloud/cloud_value.h"
#include "app/core/services/app_logger.h"
#include "app/core/services/box_cache_service.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

constexpr const char* kLastLoginKey = "last_login_date";

// Outcome carries errors as exception pointers, so the message is wrapped here and nothing is
// thrown.
std::exception_ptr failure(const std::string& message) {
  return std::make_exception_ptr(MessageException(message));
}

// The document of an account; an id that is no valid path segment is refused.
std::optional<std::string> userPath(const std::string& uid) {
  return cloud_path::join({"users", uid});
}

std::exception_ptr invalidUid() {
  return std::make_exception_ptr(
      std::invalid_argument("[invalid-argument] The account id is not a valid document id"));
}

// Gives a cloud error the same form as a refused id or a parse exception, so that one `fail` can
// take all three.
std::exception_ptr cloudFailure(const CloudError& error) {
  return std::make_exception_ptr(std::runtime_error(error.toString()));
}

}  // namespace

UserRepository::UserRepository(std::shared_ptr<CloudDocuments> documents, Options options)
    : documents_(std::move(documents)), options_(std::move(options)) {
  // Filled in here because updateLastLogin calls it without a check, and calling an empty
  // std::function throws. `now` may stay empty: now() falls back to the clock.
  if (!options_.metadataBox) options_.metadataBox = [] { return BoxCacheService::metadataBox(); };
}

DateTime UserRepository::now() const {
  return options_.now ? options_.now() : DateTime::now();
}

// Only the instant counts, not the zone it was expressed in: 20:00 UTC is already 01:45 in Nepal
// (UTC+5:45), so the key names the following day.
std::string UserRepository::localDayKey(const DateTime& localTime) {
  return MarketTime::dayKey(MarketTime::fromMicros(localTime.microsecondsSinceEpoch));
}

void UserRepository::getUserById(const std::string& uid, Done<std::optional<UserModel>> done) {
  fetchUser(documents_, uid, std::move(done));
}

// Static, with the store passed in, so that updateUser can call it from a callback that holds the
// store but not the repository.
void UserRepository::fetchUser(const std::shared_ptr<CloudDocuments>& documents,
                               const std::string& uid, Done<std::optional<UserModel>> done) {
  auto fail = [done](std::exception_ptr error) {
    AppLogger::e("Error getting user from Firestore", error);
    done(Outcome<std::optional<UserModel>>::failure(
        failure("Failed to get user from database: " + errorTextForm(error))));
  };
  auto path = userPath(uid);
  if (!path) return fail(invalidUid());
  documents->get(*path, [uid, done, fail](CloudResult<DocumentSnapshot> r) {
    if (!r) return fail(cloudFailure(r.error()));
    // A missing document is a successful answer with no user; only a failed read or an unreadable
    // record is a failure.
    if (!r.value().exists) {
      AppLogger::w("User not found in Firestore: " + uid);
      return done(Outcome<std::optional<UserModel>>::success(std::nullopt));
    }
    std::optional<UserModel> user;
    // A record that cannot be parsed becomes a failure here instead of an exception escaping into
    // the store's callback. `done` is called after the try block, so an exception of its own is
    // not taken for a parse error and answered a second time.
    try {
      user = UserModel::fromFirestore(r.value());
    } catch (...) {
      return fail(std::current_exception());
    }
    AppLogger::i("User found in Firestore: " + uid);
    done(Outcome<std::optional<UserModel>>::success(std::move(user)));
  });
}

void UserRepository::createUser(const std::string& email, const std::string& fullName,
                                bool isEmailVerified, const std::optional<std::string>& photoUrl,
                                const std::string& uid, Done<UserModel> done) {
  auto fail = [done](std::exception_ptr error) {
    AppLogger::e("Error creating user in Firestore", error);
    done(Outcome<UserModel>::failure(
        failure("Failed to create user in database: " + errorTextForm(error))));
  };
  auto path = userPath(uid);
  if (!path) return fail(invalidUid());
  UserModel user;
  user.uid = uid;
  user.email = email;
  user.fullName = fullName;
  user.photoUrl = photoUrl;
  user.isEmailVerified = isEmailVerified;
  // One reading of the clock fills both fields, so a new account has exactly equal creation and
  // login times.
  user.lastLoginAt = user.createdAt = now();
  // The callback keeps the record as built here and answers with it; nothing is read back.
  documents_->set(*path, user.toFirestore(), false, [user, done, fail](CloudStatus r) {
    if (!r) return fail(cloudFailure(r.error()));
    AppLogger::i("User created in Firestore: " + user.uid);
    done(Outcome<UserModel>::success(user));
  });
}

void UserRepository::updateLastLogin(const std::string& uid, Done<void> done) {
  auto fail = [done](std::exception_ptr error) {
    AppLogger::e("Error updating last login", error);
    done(Outcome<void>::failure(failure("Failed to update last login: " + errorTextForm(error))));
  };
  // Asked for on each call, so a box opened later is found. Without a box the stamp fails before
  // any write, because the day of the last write could be neither checked nor kept.
  std::shared_ptr<Box> box = options_.metadataBox();
  if (box == nullptr) {
    return fail(std::make_exception_ptr(std::logic_error("Box not found: cache_metadata")));
  }
  auto path = userPath(uid);
  if (!path) return fail(invalidUid());
  // The same moment gives both the day key and the written stamp, so a call around midnight cannot
  // store one day and write another.
  const DateTime at = now();
  const std::string today = localDayKey(at);
  auto stored = box->get(kLastLoginKey);
  // A missing entry, or one that is not a string, counts as not stamped today, and the write goes
  // ahead.
  if (stored && stored->is_string() && stored->get<std::string>() == today) {
    AppLogger::i("Last login already updated today, skipping write");
    return done(Outcome<void>::success());
  }
  CloudJson fields = {{"lastLoginAt", Timestamp{at.microsecondsSinceEpoch}.toJson()}};
  // The day is stored only after the write went through, so a failed write is tried again.
  documents_->update(*path, fields, [uid, box, today, done, fail](CloudStatus r) {
    if (!r) return fail(cloudFailure(r.error()));
    box->put(kLastLoginKey, today);
    AppLogger::i("Updated last login for user: " + uid);
    done(Outcome<void>::success());
  });
}

void UserRepository::updateUser(const std::string& uid, CloudJson fields, Done<UserModel> done) {
  auto fail = [done](std::exception_ptr error) {
    AppLogger::e("Error updating user in Firestore", error);
    done(Outcome<UserModel>::failure(
        failure("Failed to update user in database: " + errorTextForm(error))));
  };
  auto path = userPath(uid);
  if (!path) return fail(invalidUid());
  // Anything but an object, null included, is replaced by an empty one, so the update then changes
  // `updatedAt` alone. A caller's own `updatedAt` is overwritten by the next line.
  if (!fields.is_object()) fields = CloudJson::object();
  fields["updatedAt"] = FieldValue::serverTimestamp();
  documents_->update(*path, fields, [docs = documents_, uid, done, fail](CloudStatus r) {
    if (!r) return fail(cloudFailure(r.error()));
    AppLogger::i("User updated in Firestore: " + uid);
    // The server chooses the value of `updatedAt`, so the full record is known only by reading it
    // again. A failure of this read is wrapped twice, first with fetchUser's prefix and then with
    // this method's. A document gone by now is a failure too, since there is no record to answer
    // with.
    fetchUser(docs, uid, [done, fail](Outcome<std::optional<UserModel>> read) {
      if (!read.ok()) return fail(read.error());
      if (!read.value()) return fail(failure("Failed to retrieve updated user"));
      done(Outcome<UserModel>::success(*read.value()));
    });
  });
}

void UserRepository::getUserByEmail(const std::string& email, Done<std::optional<UserModel>> done) {
  // An empty address is answered at once, before this returns and without a query.
  if (email.empty()) return done(Outcome<std::optional<UserModel>>::success(std::nullopt));
  auto query = Query::collection("users").whereEqualTo("email", email).limit(1);
  documents_->query(query, [done](CloudResult<QuerySnapshot> r) {
    std::optional<UserModel> user;
    try {
      // Thrown so that a refused query and an unreadable record end in the same catch, which logs
      // them and leaves the answer at none.
      if (!r) throw std::runtime_error(r.error().toString());
      if (!r.value().empty()) user = UserModel::fromFirestore(r.value().docs.front());
    } catch (...) {
      AppLogger::e("Error finding user by email", std::current_exception());
      user.reset();
    }
    done(Outcome<std::optional<UserModel>>::success(std::move(user)));
  });
}

void UserRepository::isEmailTakenByAnother(const std::string& email, Done<bool> done) {
  auto fail = [done](const std::string& why) {
    AppLogger::e("Error checking whether the email is in use: " + why);
    done(Outcome<bool>::failure(failure("Failed to check the email address: " + why)));
  };
  if (!options_.functions) {
    // Posted rather than called directly, so that the caller gets this answer after the method has
    // returned.
    return postToMainLoop([fail] { fail("the cloud functions are not available"); });
  }
  options_.functions->call(
      "check_email_in_use", CloudJson{{"email", email}}, [done, fail](CloudResult<CloudJson> r) {
        if (!r) return fail(r.error().toString());
        const CloudJson& reply = r.value();
        // The value is read only once the key is known to exist and to hold a boolean: {"taken":
        // false} answers false, while {"taken": "no"} or an empty object is a failure.
        if (!reply.is_object() || !reply.contains("taken") || !reply["taken"].is_boolean()) {
          return fail("the answer has no \"taken\"");
        }
        done(Outcome<bool>::success(reply["taken"].get<bool>()));
      });
}

void UserRepository::userExists(const std::string& uid, Done<bool> done) {
  auto fail = [done](std::exception_ptr error) {
    AppLogger::e("Error checking if user exists", error);
    done(
        Outcome<bool>::failure(failure("Failed to check if user exists: " + errorTextForm(error))));
  };
  auto path = userPath(uid);
  if (!path) return fail(invalidUid());
  // Existence alone decides; the record is not parsed, so one that getUserById fails to read still
  // counts as existing.
  documents_->get(*path, [done, fail](CloudResult<DocumentSnapshot> r) {
    if (!r) return fail(cloudFailure(r.error()));
    done(Outcome<bool>::success(r.value().exists));
  });
}

const Provider<std::shared_ptr<UserRepository>> userRepositoryProvider(
    "userRepositoryProvider",
    [](Ref& ref) {
      const CloudServices& cloud = ref.watch(cloudServicesProvider);
      // `now` and `metadataBox` are left unset, so the clock and the app's own box apply.
      return std::make_shared<UserRepository>(
          cloud.documents, UserRepository::Options{.functions = cloud.functions});
    },
    {.autoDispose = true});

}  // namespace veltaro
