/*
 * Keeps a signed-in user's credentials in secure storage as one JSON record per credential plus
 * one index that lists them, under keys built from the user id. Listing reads the index alone,
 * while fetching a single credential reads its record. Adding and deleting touch the record first
 * and the index second, and an index rewrite also copies the number of entries to a cloud
 * document. That number later shows whether an empty local index means nothing was saved or
 * something was lost. Multi-step work runs as chained callbacks that hold the repository by shared
 * pointer until the last one has answered.
 */
#include "app/features/depository/repositories/credentials_repository.h"

#include <stdexcept>

#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"
#include "app/core/utils/uuid.h"

namespace veltaro {

namespace {

constexpr const char* kNoUser = "No signed-in user; cannot persist credentials";

// A wrong state on the caller's side, such as no user or an unknown credential, travels as
// std::logic_error, which keeps it apart from the std::runtime_error that cloudError builds.
std::exception_ptr stateError(const std::string& message) {
  return std::make_exception_ptr(std::logic_error(message));
}

std::exception_ptr cloudError(const CloudError& error) {
  return std::make_exception_ptr(std::runtime_error(error.toString()));
}

// Both the writer of the credential count and the check for lost credentials take the path from
// here, so they have to agree on it. For uid "u1" it is "users/u1/meta/vault".
std::string vaultDocument(const std::string& uid) {
  return "users/" + uid + "/meta/vault";
}

// Runs `step(i, next)` for i = 0 .. count-1 one after the other; `next` takes the step's
// outcome, and the first failure ends the loop.
void forEachInOrder(std::size_t count,
                    std::function<void(std::size_t, std::function<void(Outcome<void>)>)> step,
                    std::function<void(Outcome<void>)> done) {
  // The function sits behind a shared pointer that its own closure also holds, because a step may
  // answer long after forEachInOrder has returned.
  auto run = std::make_shared<std::function<void(std::size_t)>>();
  *run = [count, step, done, run](std::size_t i) {
    // With a count of 2 the steps run for 0 and 1, and the call with i = 2 reports success. A
    // count of 0 gets here at once, so an empty list succeeds without running a step.
    if (i >= count) {
      done(Outcome<void>::success());
      *run = nullptr;  // breaks the self-reference
      return;
    }
    // The next index starts only from inside this callback, so a step that doesn't call `next`
    // stops the loop without `done` hearing of it.
    step(i, [run, i, done](Outcome<void> r) {
      if (!r.ok()) {
        done(std::move(r));
        *run = nullptr;
        return;
      }
      (*run)(i + 1);
    });
  };
  (*run)(0);
}

}  // namespace

// An empty `newId` falls back to uuidV4. The object has to be owned by a std::shared_ptr, since
// most operations call shared_from_this, which throws std::bad_weak_ptr otherwise.
CredentialsRepository::CredentialsRepository(std::shared_ptr<SecureStorage> store,
                                             CloudServices cloud, IdMaker newId)
    : store_(std::move(store)),
      cloud_(std::move(cloud)),
      newId_(newId ? std::move(newId) : IdMaker(uuidV4)) {}

// Answers nullopt without an auth service, without a user, and for a user whose id is empty. The
// last case keeps storage keys and cloud paths from being built with an empty user part.
std::optional<std::string> CredentialsRepository::uid() const {
  if (!cloud_.auth) return std::nullopt;
  auto user = cloud_.auth->currentUser();
  if (!user || user->uid.empty()) return std::nullopt;
  return user->uid;
}

// Fails only when the store itself fails. A missing, empty or undecodable index comes out as an
// empty list, so callers can't tell these cases apart, and the undecodable one is visible only in
// the log.
void CredentialsRepository::readIndex(const std::string& uid,
                                      Done<std::vector<CredentialIndexEntry>> done) {
  using Result = Outcome<std::vector<CredentialIndexEntry>>;
  store_->read(indexKey(uid), [done](Outcome<std::optional<std::string>> read) {
    if (!read.ok()) return done(Result::failure(read.error()));
    const auto& text = read.value();
    if (!text || text->empty()) return done(Result::success({}));
    try {
      done(Result::success(decodeCredentialIndex(*text)));
    } catch (...) {
      AppLogger::e("Failed to parse credentials index", std::current_exception());
      done(Result::success({}));
    }
  });
}

// Replaces the whole index with `entries`, so callers must pass the full list and not just what
// changed. Once the local write has succeeded the result is success, whatever becomes of the cloud
// count.
void CredentialsRepository::writeIndex(const std::string& uid,
                                       const std::vector<CredentialIndexEntry>& entries,
                                       Done<void> done) {
  // Taken before the asynchronous write because `entries` is a reference to the caller's vector,
  // which may be gone when the callback runs.
  const auto count = static_cast<std::int64_t>(entries.size());
  auto self = shared_from_this();
  store_->write(
      indexKey(uid), encodeCredentialIndex(entries),
      [self, uid, count, done](Outcome<void> written) {
        if (!written.ok()) return done(std::move(written));
        if (!self->cloud_.documents) {
          AppLogger::w("Could not record credential count: no cloud documents");
          return done(Outcome<void>::success());
        }
        CloudJson data = {{"credentialCount", count}, {"updatedAt", FieldValue::serverTimestamp()}};
        self->cloud_.documents->set(
            vaultDocument(uid), std::move(data), true, [done](CloudStatus status) {
              // A failed count is only logged. The credentials are already stored locally at this
              // point, and reporting failure would make callers treat a completed save or delete
              // as undone.
              if (!status.ok())
                AppLogger::w("Could not record credential count: " + status.error().toString());
              done(Outcome<void>::success());
            });
      });
}

// Without a user the answer is an empty list and not an error, unlike add, replaceFields and
// deleteCredential, which fail with kNoUser.
void CredentialsRepository::listAll(Done<std::vector<CredentialIndexEntry>> done) {
  auto id = uid();
  if (!id) return done(Outcome<std::vector<CredentialIndexEntry>>::success({}));
  readIndex(*id, std::move(done));
}

// Filters the result of listAll and keeps the index order. The type comes from the index entry, so
// no credential record is read.
void CredentialsRepository::listByType(CredentialType type,
                                       Done<std::vector<CredentialIndexEntry>> done) {
  using Result = Outcome<std::vector<CredentialIndexEntry>>;
  listAll([type, done](Result all) {
    if (!all.ok()) return done(std::move(all));
    std::vector<CredentialIndexEntry> out;
    // Entries are moved out of `all`, which this callback owns and doesn't use again.
    for (auto& e : all.value())
      if (e.type == type) out.push_back(std::move(e));
    done(Result::success(std::move(out)));
  });
}

// A null pointer in a successful outcome stands for three cases: no user, no record under this id,
// or a record that can't be decoded. Only a failing store read gives a failed outcome.
void CredentialsRepository::get(const std::string& credId,
                                Done<std::shared_ptr<StoredCredential>> done) {
  using Result = Outcome<std::shared_ptr<StoredCredential>>;
  auto id = uid();
  if (!id) return done(Result::success(nullptr));
  store_->read(recordKey(*id, credId), [credId, done](Outcome<std::optional<std::string>> read) {
    if (!read.ok()) return done(Result::failure(read.error()));
    if (!read.value()) return done(Result::success(nullptr));
    try {
      done(Result::success(StoredCredential::fromJson(nlohmann::json::parse(*read.value()))));
    } catch (...) {
      AppLogger::e("Failed to decode credential " + credId, std::current_exception());
      done(Result::success(nullptr));
    }
  });
}

// Writes the record and then appends it to the index, and hands the record to `done` only when
// both writes have succeeded.
void CredentialsRepository::add(const std::string& label, CredentialType type,
                                const CredentialFields& fields,
                                Done<std::shared_ptr<StoredCredential>> done) {
  using Result = Outcome<std::shared_ptr<StoredCredential>>;
  auto id = uid();
  if (!id) return done(Result::failure(stateError(kNoUser)));
  const DateTime now = DateTime::nowLocal();
  auto record = StoredCredential::create(type, newId_(), label, now, fields);
  auto self = shared_from_this();
  const std::string u = *id;
  // The record goes first so that the index doesn't name a credential that was never stored. If a
  // later step fails, the record stays in the store but isn't listed, and the caller gets the
  // failure.
  store_->write(
      recordKey(u, record->credId), record->toJson().dump(),
      [self, u, record, done](Outcome<void> written) {
        if (!written.ok()) return done(Result::failure(written.error()));
        self->readIndex(u, [self, u, record, done](Outcome<std::vector<CredentialIndexEntry>> r) {
          if (!r.ok()) return done(Result::failure(r.error()));
          auto entries = std::move(r).value();
          // The entry repeats id, type, label and creation time from the record, which lets lists
          // be shown without opening records. A label changed later has to be changed in both
          // places, as replaceFields does.
          entries.push_back({record->credId, record->type(), record->label, record->createdAt});
          self->writeIndex(u, entries, [record, done](Outcome<void> indexed) {
            if (!indexed.ok()) return done(Result::failure(indexed.error()));
            AppLogger::i("Saved " + credentialTypeWire(record->type()) + " credential " +
                         record->credId);
            done(Result::success(record));
          });
        });
      });
}

// Builds a new record from the stored one and the given fields, writes it under the same key, and
// touches the index only if the label is among the fields.
void CredentialsRepository::replaceFields(const std::string& credId, const CredentialFields& fields,
                                          Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::failure(stateError(kNoUser)));
  auto self = shared_from_this();
  const std::string u = *id;
  get(credId, [self, u, credId, fields, done](Outcome<std::shared_ptr<StoredCredential>> r) {
    if (!r.ok()) return done(Outcome<void>::failure(r.error()));
    // get also answers null for a record it can't decode, so such a credential is reported as not
    // found and its stored text isn't overwritten.
    if (!r.value())
      return done(Outcome<void>::failure(stateError("Credential " + credId + " not found")));
    auto replacement = r.value()->withFields(fields);
    replacement->updatedAt = DateTime::nowLocal();
    // The common end of each path after the record write: it logs on success and passes a failure
    // on unchanged. Only the number of fields is logged, not their values.
    auto finish = [credId, count = fields.size(), done](Outcome<void> result) {
      if (!result.ok()) return done(std::move(result));
      AppLogger::i("Replaced " + std::to_string(count) + " field(s) on credential " + credId);
      done(Outcome<void>::success());
    };
    self->store_->write(recordKey(u, credId), replacement->toJson().dump(),
                        [self, u, credId, fields, replacement, finish](Outcome<void> written) {
                          // Two cases end here: a failed write, and a successful one that leaves
                          // the label alone. The index holds no other replaceable field, so it
                          // needs no rewrite then.
                          if (!written.ok() || !fields.contains("label"))
                            return finish(std::move(written));
                          self->readIndex(u, [self, u, credId, replacement, finish](
                                                 Outcome<std::vector<CredentialIndexEntry>> index) {
                            if (!index.ok()) return finish(Outcome<void>::failure(index.error()));
                            auto entries = std::move(index).value();
                            // If no entry has this id, the loop changes nothing and the index is
                            // written back with the same entries.
                            for (auto& e : entries)
                              if (e.credId == credId) e.label = replacement->label;
                            self->writeIndex(u, entries, finish);
                          });
                        });
  });
}

// Removes the record before its index entry. If the index step fails, the entry still appears in
// lists, while get answers null for it.
void CredentialsRepository::deleteCredential(const std::string& credId, Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::failure(stateError(kNoUser)));
  auto self = shared_from_this();
  const std::string u = *id;
  store_->remove(recordKey(u, credId), [self, u, credId, done](Outcome<void> removed) {
    if (!removed.ok()) return done(std::move(removed));
    self->readIndex(u, [self, u, credId, done](Outcome<std::vector<CredentialIndexEntry>> r) {
      if (!r.ok()) return done(Outcome<void>::failure(r.error()));
      auto entries = std::move(r).value();
      // Drops each entry with this id, and an id that isn't listed leaves the list as it was. The
      // index is still written, which also refreshes the cloud count.
      std::erase_if(entries, [&](const CredentialIndexEntry& e) { return e.credId == credId; });
      self->writeIndex(u, entries, [credId, done](Outcome<void> written) {
        if (!written.ok()) return done(std::move(written));
        AppLogger::i("Deleted credential " + credId);
        done(Outcome<void>::success());
      });
    });
  });
}

// Removes the user's records, the index and the migration marker, and succeeds at once when nobody
// is signed in. It doesn't go through writeIndex, so the cloud count is left as it stands.
void CredentialsRepository::wipeForCurrentUser(Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::success());
  auto self = shared_from_this();
  const std::string u = *id;
  readIndex(u, [self, u, done](Outcome<std::vector<CredentialIndexEntry>> r) {
    if (!r.ok()) return done(Outcome<void>::failure(r.error()));
    auto keys = std::make_shared<std::vector<std::string>>();
    // The keys are collected up front from the index, the only place here that knows which records
    // exist.
    for (const auto& e : r.value()) keys->push_back(recordKey(u, e.credId));
    const std::size_t count = keys->size();
    // The index comes after the records on purpose: if a removal fails halfway, the index is still
    // there and a later wipe can find the remaining keys. With 3 credentials, 5 keys are removed
    // in order, and the log reports 3.
    keys->push_back(indexKey(u));
    keys->push_back(migrationKey(u));
    forEachInOrder(
        keys->size(),
        [self, keys](std::size_t i, std::function<void(Outcome<void>)> next) {
          self->store_->remove((*keys)[i], std::move(next));
        },
        [count, done](Outcome<void> result) {
          if (!result.ok()) return done(std::move(result));
          AppLogger::i("Wiped " + std::to_string(count) + " credential(s) for current user");
          done(Outcome<void>::success());
        });
  });
}

// Copies old BOID documents from the cloud into local credentials, deletes the cloud documents,
// and then sets a marker that makes later calls return early. The order matters: nothing is
// deleted before the copying loop has succeeded, and the marker is written last.
void CredentialsRepository::migrateLegacyBoidsOnce(Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::success());
  auto self = shared_from_this();
  const std::string u = *id;
  store_->read(migrationKey(u), [self, u, done](Outcome<std::optional<std::string>> marker) {
    // A marker that can't be read is the one failure passed on to the caller. Without it there is
    // no telling whether the migration has already run.
    if (!marker.ok()) return done(Outcome<void>::failure(marker.error()));
    if (marker.value() == std::optional<std::string>("true")) return done(Outcome<void>::success());
    // From here on every failure is logged and the marker stays unset, so the next call
    // runs the migration again.
    auto guard = [done](const std::string& error) {
      AppLogger::e("Legacy BOID migration failed", error, currentStackTrace());
      done(Outcome<void>::success());
    };
    if (!self->cloud_.documents) return guard("no cloud documents");
    self->cloud_.documents->query(
        Query::collection("users/" + u + "/ipo_boids"),
        [self, u, done, guard](CloudResult<QuerySnapshot> snapshot) {
          if (!snapshot.ok()) return guard(snapshot.error().toString());
          // The documents are shared because the copying and deleting loops both use them after
          // this callback has returned.
          auto docs = std::make_shared<std::vector<DocumentSnapshot>>(snapshot.value().docs);
          auto setMarker = [self, u, done, guard](std::string line) {
            self->store_->write(migrationKey(u), "true", [done, guard, line](Outcome<void> w) {
              if (!w.ok()) return guard(describeError(w.error()));
              AppLogger::i(line);
              done(Outcome<void>::success());
            });
          };
          // Having nothing to migrate also sets the marker, which spares later calls the cloud
          // query.
          if (docs->empty()) return setMarker("Legacy BOID migration: no docs found, sentinel set");
          auto copied = std::make_shared<int>(0);
          // A missing key and a value that isn't a string both give an empty string, so the loop
          // below needs just one check for unusable data.
          auto text = [](const CloudJson& data, const char* key) {
            auto it = data.find(key);
            return it != data.end() && it->is_string() ? trimmed(it->get<std::string>())
                                                       : std::string();
          };
          forEachInOrder(
              docs->size(),
              [self, docs, copied, text](std::size_t i, std::function<void(Outcome<void>)> next) {
                const auto& doc = (*docs)[i];
                const std::string name = text(doc.data, "name");
                const std::string raw = text(doc.data, "boid");
                // Calling `next` with success skips the document and lets the loop go on, whereas
                // a failure would end the whole migration.
                if (raw.empty()) return next(Outcome<void>::success());
                // The value is normalized before it is checked, and the normalized form is the one
                // stored.
                const std::string boid = BoidCredential::normalize(raw);
                if (!BoidCredential::isValidBoid(boid)) {
                  AppLogger::w("Skipping invalid legacy BOID " + doc.id);
                  return next(Outcome<void>::success());
                }
                self->add(name.empty() ? "BOID" : name, CredentialType::boid, {{"boid", boid}},
                          [copied, next](Outcome<std::shared_ptr<StoredCredential>> added) {
                            if (!added.ok()) return next(Outcome<void>::failure(added.error()));
                            ++*copied;
                            next(Outcome<void>::success());
                          });
              },
              [self, docs, copied, setMarker, guard](Outcome<void> copiedAll) {
                // A failed copy ends here, before any cloud document has been removed, so the
                // source data is still there for the next attempt.
                if (!copiedAll.ok()) return guard(describeError(copiedAll.error()));
                forEachInOrder(
                    docs->size(),
                    [self, docs](std::size_t i, std::function<void(Outcome<void>)> next) {
                      self->cloud_.documents->remove((*docs)[i].path, [next](CloudStatus s) {
                        next(s.ok() ? Outcome<void>::success()
                                    : Outcome<void>::failure(cloudError(s.error())));
                      });
                    },
                    [copied, setMarker, guard](Outcome<void> deleted) {
                      if (!deleted.ok()) return guard(describeError(deleted.error()));
                      setMarker("Legacy BOID migration: copied " + std::to_string(*copied) +
                                ", sentinel set");
                    });
              });
        });
  });
}

// Answers true only if the local index is empty while the cloud count is above zero. For example,
// after three saves the count is 3, and if the local store is then emptied the answer is true.
// Deleting the last credential writes a count of 0, which gives false.
void CredentialsRepository::hasLostSavedCredentials(Done<bool> done) {
  auto id = uid();
  if (!id) return done(Outcome<bool>::success(false));
  auto self = shared_from_this();
  const std::string u = *id;
  // A check that can't be completed answers false with a warning, so a network or storage error
  // isn't presented as lost credentials.
  auto warn = [done](const std::string& error) {
    AppLogger::w("Could not check for lost credentials: " + error);
    done(Outcome<bool>::success(false));
  };
  readIndex(u, [self, u, done, warn](Outcome<std::vector<CredentialIndexEntry>> r) {
    if (!r.ok()) return warn(describeError(r.error()));
    if (!r.value().empty()) return done(Outcome<bool>::success(false));
    if (!self->cloud_.documents) return warn("no cloud documents");
    self->cloud_.documents->get(vaultDocument(u), [done, warn](CloudResult<DocumentSnapshot> d) {
      if (!d.ok()) return warn(d.error().toString());
      const auto& doc = d.value();
      auto count = doc.data.find("credentialCount");
      // The order of the conditions matters: the iterator may be read only after it is known not
      // to be the end, and the number only after its type is checked.
      done(Outcome<bool>::success(doc.exists && count != doc.data.end() &&
                                  count->is_number_integer() && count->get<long long>() > 0));
    });
  });
}

}  // namespace veltaro
