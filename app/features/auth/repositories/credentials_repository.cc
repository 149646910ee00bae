#include "app/features/auth/repositories/credentials_repository.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>

#include "app/core/services/app_logger.h"
#include "app/core/utils/text.h"
#include "app/core/utils/uuid.h"

namespace veltaro {

namespace {

constexpr const char* kNoUser = "No signed-in user; cannot persist credentials";

std::exception_ptr stateError(const std::string& message) {
  return std::make_exception_ptr(std::logic_error(message));
}

std::exception_ptr cloudError(const CloudError& error) {
  return std::make_exception_ptr(std::runtime_error(error.toString()));
}

// What is wrong with a stored entry, in words that hold none of its text. The parser's and the
// record reader's own messages quote the entry ("last read: ...", an unknown kind, a bad date),
// and a damaged entry may put a fragment of a password, PIN or CRN there.
std::string damageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const nlohmann::json::parse_error& e) {
    return "the stored text is not valid JSON (at byte " + std::to_string(e.byte) + ")";
  } catch (const nlohmann::json::exception& e) {
    return "a stored value has the wrong type (JSON error " + std::to_string(e.id) + ")";
  } catch (const std::invalid_argument&) {
    return "a stored field is missing, mistyped or not valid";
  } catch (...) {
    return "the stored entry could not be read";
  }
}

std::string vaultDocument(const std::string& uid) {
  return "users/" + uid + "/meta/vault";
}

// Runs `step(i, next)` for i = 0 .. count-1 one after the other; `next` takes the step's
// outcome, and the first failure ends the loop.
void forEachInOrder(std::size_t count,
                    std::function<void(std::size_t, std::function<void(Outcome<void>)>)> step,
                    std::function<void(Outcome<void>)> done) {
  auto run = std::make_shared<std::function<void(std::size_t)>>();
  *run = [count, step, done, run](std::size_t i) {
    if (i >= count) {
      done(Outcome<void>::success());
      *run = nullptr;  // breaks the self-reference
      return;
    }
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

// One user's index changes run one at a time (read, change, write), across every repository
// object: two changes started together would otherwise both read the old index and the later
// write would drop the earlier entry. Main loop only.
void serialIndexChange(const std::string& uid, std::function<void(std::function<void()>)> task) {
  static std::map<std::string, std::deque<std::function<void(std::function<void()>)>>> queues;
  auto& queue = queues[uid];
  queue.push_back(std::move(task));
  if (queue.size() > 1) return;  // runs when the one before it releases
  auto runFront = std::make_shared<std::function<void()>>();
  *runFront = [uid, runFront] {
    auto& q = queues[uid];
    auto current = q.front();
    current([uid, runFront] {
      auto& q = queues[uid];
      q.pop_front();
      if (q.empty()) {
        queues.erase(uid);
        *runFront = nullptr;
        return;
      }
      (*runFront)();
    });
  };
  (*runFront)();
}

}  // namespace

CredentialsRepository::CredentialsRepository(std::shared_ptr<SecureStorage> store,
                                             CloudServices cloud, IdMaker newId)
    : store_(std::move(store)),
      cloud_(std::move(cloud)),
      newId_(newId ? std::move(newId) : IdMaker(uuidV4)) {}

std::optional<std::string> CredentialsRepository::uid() const {
  if (!cloud_.auth) return std::nullopt;
  auto user = cloud_.auth->currentUser();
  if (!user || user->uid.empty()) return std::nullopt;
  return user->uid;
}

void CredentialsRepository::readIndex(const std::string& uid,
                                      Done<std::vector<CredentialIndexEntry>> done) {
  using Result = Outcome<std::vector<CredentialIndexEntry>>;
  auto self = shared_from_this();
  store_->read(indexKey(uid), [self, uid, done](Outcome<std::optional<std::string>> read) {
    if (!read.ok()) return done(Result::failure(read.error()));
    const auto& text = read.value();
    if (!text || text->empty()) return done(Result::success({}));
    std::vector<CredentialIndexEntry> entries;
    try {
      entries = decodeCredentialIndex(*text);
    } catch (...) {
      AppLogger::e("Failed to parse credentials index", damageOf(std::current_exception()));
      return self->rebuildIndex(uid, done);
    }
    done(Result::success(std::move(entries)));
  });
}

void CredentialsRepository::rebuildIndex(const std::string& uid,
                                         Done<std::vector<CredentialIndexEntry>> done) {
  using Result = Outcome<std::vector<CredentialIndexEntry>>;
  const std::string prefix = "cred:" + uid + ":";
  store_->readAll([prefix, done](Outcome<std::map<std::string, std::string>> all) {
    if (!all.ok()) return done(Result::failure(all.error()));
    std::vector<CredentialIndexEntry> entries;
    for (const auto& [key, value] : all.value()) {
      if (key.rfind(prefix, 0) != 0) continue;
      try {
        auto record = StoredCredential::fromJson(nlohmann::json::parse(value));
        entries.push_back({record->credId, record->type(), record->label, record->createdAt});
      } catch (...) {
        AppLogger::w("Skipping unreadable credential " + key.substr(prefix.size()));
      }
    }
    // The order they were added in.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return a.createdAt.microsecondsSinceEpoch < b.createdAt.microsecondsSinceEpoch;
    });
    AppLogger::i("Rebuilt the credentials index from " + std::to_string(entries.size()) +
                 " record(s)");
    done(Result::success(std::move(entries)));
  });
}

void CredentialsRepository::writeIndex(const std::string& uid,
                                       const std::vector<CredentialIndexEntry>& entries,
                                       Done<void> done) {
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
              if (!status.ok())
                AppLogger::w("Could not record credential count: " + status.error().toString());
              done(Outcome<void>::success());
            });
      });
}

void CredentialsRepository::listAll(Done<std::vector<CredentialIndexEntry>> done) {
  auto id = uid();
  if (!id) return done(Outcome<std::vector<CredentialIndexEntry>>::success({}));
  readIndex(*id, std::move(done));
}

void CredentialsRepository::listByType(CredentialType type,
                                       Done<std::vector<CredentialIndexEntry>> done) {
  using Result = Outcome<std::vector<CredentialIndexEntry>>;
  listAll([type, done](Result all) {
    if (!all.ok()) return done(std::move(all));
    std::vector<CredentialIndexEntry> out;
    for (auto& e : all.value())
      if (e.type == type) out.push_back(std::move(e));
    done(Result::success(std::move(out)));
  });
}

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
      AppLogger::e("Failed to decode credential " + credId, damageOf(std::current_exception()));
      done(Result::success(nullptr));
    }
  });
}

void CredentialsRepository::add(const std::string& label, CredentialType type,
                                const CredentialFields& fields,
                                Done<std::shared_ptr<StoredCredential>> done) {
  using Result = Outcome<std::shared_ptr<StoredCredential>>;
  auto id = uid();
  if (!id) return done(Result::failure(stateError(kNoUser)));
  const DateTime now = DateTime::now();
  auto record = StoredCredential::create(type, newId_(), label, now, fields);
  auto self = shared_from_this();
  const std::string u = *id;
  store_->write(
      recordKey(u, record->credId), record->toJson().dump(),
      [self, u, record, done](Outcome<void> written) {
        if (!written.ok()) return done(Result::failure(written.error()));
        serialIndexChange(u, [self, u, record, done](std::function<void()> release) {
          auto finish = [release, done](Result result) {
            release();
            done(std::move(result));
          };
          self->readIndex(u, [self, u, record,
                              finish](Outcome<std::vector<CredentialIndexEntry>> r) {
            if (!r.ok()) return finish(Result::failure(r.error()));
            auto entries = std::move(r).value();
            // A rebuilt index already holds the record just written.
            std::erase_if(entries, [&](const auto& e) { return e.credId == record->credId; });
            entries.push_back({record->credId, record->type(), record->label, record->createdAt});
            self->writeIndex(u, entries, [record, finish](Outcome<void> indexed) {
              if (!indexed.ok()) return finish(Result::failure(indexed.error()));
              AppLogger::i("Saved " + credentialTypeWire(record->type()) + " credential " +
                           record->credId);
              finish(Result::success(record));
            });
          });
        });
      });
}

void CredentialsRepository::replaceFields(const std::string& credId, const CredentialFields& fields,
                                          Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::failure(stateError(kNoUser)));
  auto self = shared_from_this();
  const std::string u = *id;
  get(credId, [self, u, credId, fields, done](Outcome<std::shared_ptr<StoredCredential>> r) {
    if (!r.ok()) return done(Outcome<void>::failure(r.error()));
    if (!r.value())
      return done(Outcome<void>::failure(stateError("Credential " + credId + " not found")));
    auto replacement = r.value()->withFields(fields);
    replacement->updatedAt = DateTime::now();
    auto finish = [credId, count = fields.size(), done](Outcome<void> result) {
      if (!result.ok()) return done(std::move(result));
      AppLogger::i("Replaced " + std::to_string(count) + " field(s) on credential " + credId);
      done(Outcome<void>::success());
    };
    self->store_->write(
        recordKey(u, credId), replacement->toJson().dump(),
        [self, u, credId, fields, replacement, finish](Outcome<void> written) {
          if (!written.ok() || !fields.contains("label")) return finish(std::move(written));
          serialIndexChange(
              u, [self, u, credId, replacement, finish](std::function<void()> release) {
                auto end = [release, finish](Outcome<void> result) {
                  release();
                  finish(std::move(result));
                };
                self->readIndex(u, [self, u, credId, replacement,
                                    end](Outcome<std::vector<CredentialIndexEntry>> index) {
                  if (!index.ok()) return end(Outcome<void>::failure(index.error()));
                  auto entries = std::move(index).value();
                  for (auto& e : entries)
                    if (e.credId == credId) e.label = replacement->label;
                  self->writeIndex(u, entries, end);
                });
              });
        });
  });
}

void CredentialsRepository::deleteCredential(const std::string& credId, Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::failure(stateError(kNoUser)));
  auto self = shared_from_this();
  const std::string u = *id;
  store_->remove(recordKey(u, credId), [self, u, credId, done](Outcome<void> removed) {
    if (!removed.ok()) return done(std::move(removed));
    serialIndexChange(u, [self, u, credId, done](std::function<void()> release) {
      auto finish = [release, done](Outcome<void> result) {
        release();
        done(std::move(result));
      };
      self->readIndex(u, [self, u, credId, finish](Outcome<std::vector<CredentialIndexEntry>> r) {
        if (!r.ok()) return finish(Outcome<void>::failure(r.error()));
        auto entries = std::move(r).value();
        std::erase_if(entries, [&](const CredentialIndexEntry& e) { return e.credId == credId; });
        self->writeIndex(u, entries, [credId, finish](Outcome<void> written) {
          if (!written.ok()) return finish(std::move(written));
          AppLogger::i("Deleted credential " + credId);
          finish(Outcome<void>::success());
        });
      });
    });
  });
}

void CredentialsRepository::wipeForCurrentUser(Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::success());
  auto self = shared_from_this();
  const std::string u = *id;
  readIndex(u, [self, u, done](Outcome<std::vector<CredentialIndexEntry>> r) {
    if (!r.ok()) return done(Outcome<void>::failure(r.error()));
    auto keys = std::make_shared<std::vector<std::string>>();
    for (const auto& e : r.value()) keys->push_back(recordKey(u, e.credId));
    const std::size_t count = keys->size();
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

void CredentialsRepository::migrateLegacyBoidsOnce(Done<void> done) {
  auto id = uid();
  if (!id) return done(Outcome<void>::success());
  auto self = shared_from_this();
  const std::string u = *id;
  store_->read(migrationKey(u), [self, u, done](Outcome<std::optional<std::string>> marker) {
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
          auto docs = std::make_shared<std::vector<DocumentSnapshot>>(snapshot.value().docs);
          auto setMarker = [self, u, done, guard](std::string line) {
            self->store_->write(migrationKey(u), "true", [done, guard, line](Outcome<void> w) {
              if (!w.ok()) return guard(describeError(w.error()));
              AppLogger::i(line);
              done(Outcome<void>::success());
            });
          };
          if (docs->empty()) return setMarker("Legacy BOID migration: no docs found, sentinel set");
          auto copiedPaths = std::make_shared<std::vector<std::string>>();
          auto text = [](const CloudJson& data, const char* key) {
            auto it = data.find(key);
            return it != data.end() && it->is_string() ? trimmed(it->get<std::string>())
                                                       : std::string();
          };
          // A BOID this device already holds is not copied a second time.
          self->savedBoids([self, docs, copiedPaths, text, setMarker,
                            guard](Outcome<std::set<std::string>> held) {
            if (!held.ok()) return guard(describeError(held.error()));
            auto saved = std::make_shared<std::set<std::string>>(std::move(held).value());
            forEachInOrder(
                docs->size(),
                [self, docs, copiedPaths, saved, text](std::size_t i,
                                                       std::function<void(Outcome<void>)> next) {
                  const auto& doc = (*docs)[i];
                  const std::string name = text(doc.data, "name");
                  const std::string raw = text(doc.data, "boid");
                  if (raw.empty()) return next(Outcome<void>::success());
                  const std::string boid = BoidCredential::normalize(raw);
                  if (!BoidCredential::isValidBoid(boid)) {
                    AppLogger::w("Skipping invalid legacy BOID " + doc.id);
                    return next(Outcome<void>::success());
                  }
                  if (saved->contains(boid)) {
                    AppLogger::i("Skipping legacy BOID " + doc.id + ": already saved");
                    return next(Outcome<void>::success());
                  }
                  const std::string path = doc.path;
                  self->add(name.empty() ? "BOID" : name, CredentialType::boid, {{"boid", boid}},
                            [copiedPaths, saved, boid, path,
                             next](Outcome<std::shared_ptr<StoredCredential>> added) {
                              if (!added.ok()) return next(Outcome<void>::failure(added.error()));
                              copiedPaths->push_back(path);
                              saved->insert(boid);
                              next(Outcome<void>::success());
                            });
                },
                [self, copiedPaths, setMarker, guard](Outcome<void> copiedAll) {
                  if (!copiedAll.ok()) return guard(describeError(copiedAll.error()));
                  // Only the documents whose BOID now lives on this device are removed.
                  forEachInOrder(
                      copiedPaths->size(),
                      [self, copiedPaths](std::size_t i, std::function<void(Outcome<void>)> next) {
                        self->cloud_.documents->remove((*copiedPaths)[i], [next](CloudStatus s) {
                          next(s.ok() ? Outcome<void>::success()
                                      : Outcome<void>::failure(cloudError(s.error())));
                        });
                      },
                      [copiedPaths, setMarker, guard](Outcome<void> deleted) {
                        if (!deleted.ok()) return guard(describeError(deleted.error()));
                        setMarker("Legacy BOID migration: copied " +
                                  std::to_string(copiedPaths->size()) + ", sentinel set");
                      });
                });
          });
        });
  });
}

void CredentialsRepository::savedBoids(Done<std::set<std::string>> done) {
  using Result = Outcome<std::set<std::string>>;
  auto self = shared_from_this();
  listByType(CredentialType::boid, [self, done](Outcome<std::vector<CredentialIndexEntry>> list) {
    if (!list.ok()) return done(Result::failure(list.error()));
    auto entries = std::make_shared<std::vector<CredentialIndexEntry>>(std::move(list).value());
    auto boids = std::make_shared<std::set<std::string>>();
    forEachInOrder(
        entries->size(),
        [self, entries, boids](std::size_t i, std::function<void(Outcome<void>)> next) {
          self->get((*entries)[i].credId,
                    [boids, next](Outcome<std::shared_ptr<StoredCredential>> got) {
                      if (!got.ok()) return next(Outcome<void>::failure(got.error()));
                      if (auto b = std::dynamic_pointer_cast<BoidCredential>(got.value()))
                        boids->insert(b->boid);
                      next(Outcome<void>::success());
                    });
        },
        [boids, done](Outcome<void> r) {
          if (!r.ok()) return done(Result::failure(r.error()));
          done(Result::success(*boids));
        });
  });
}

void CredentialsRepository::hasLostSavedCredentials(Done<bool> done) {
  auto id = uid();
  if (!id) return done(Outcome<bool>::success(false));
  auto self = shared_from_this();
  const std::string u = *id;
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
      done(Outcome<bool>::success(doc.exists && count != doc.data.end() &&
                                  count->is_number_integer() && count->get<long long>() > 0));
    });
  });
}

}  // namespace veltaro
