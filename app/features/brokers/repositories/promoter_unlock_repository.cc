/*
 * Runs the list, create, update and delete operations on lock-in records and turns each store
 * reply into an Outcome, logging success and failure alike. Ids supplied by the caller go through
 * pathOf first; an unusable one becomes an invalid-argument CloudError, so it takes the same way
 * through failed() as an error from the store. The callbacks capture the id or the record by value
 * and never the repository, so they stay valid if the repository is released while a request is
 * running.
 */
#include "app/features/brokers/repositories/promoter_unlock_repository.h"

#include "app/core/errors/message_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"
#include "app/core/utils/uuid.h"

namespace veltaro {
namespace {

// Logs the failure and gives the caller's error: the sentence, then the failure's own text.
std::exception_ptr failed(const char* logged, const char* sentence, const CloudError& error) {
  AppLogger::e(logged, error.toString());
  return std::make_exception_ptr(MessageException(std::string(sentence) + error.toString()));
}

// The path of one lock-in, or none when the id cannot name a document.
std::optional<std::string> pathOf(const std::string& id) {
  return cloud_path::join({kPromoterUnlocksCollection, id});
}

}  // namespace

void PromoterUnlockRepository::getAll(
    std::function<void(Outcome<std::vector<PromoterUnlockModel>>)> done) {
  using Result = Outcome<std::vector<PromoterUnlockModel>>;
  // The store does the sorting, and the loop below keeps its order.
  documents_->query(
      Query::collection(kPromoterUnlocksCollection).orderBy("lockInEndDate"),
      [done](CloudResult<QuerySnapshot> snap) {
        if (!snap.ok()) {
          return done(
              Result::failure(failed("Error fetching promoter unlock records",
                                     "Failed to fetch promoter unlock records: ", snap.error())));
        }
        std::vector<PromoterUnlockModel> records;
        for (const auto& doc : snap.value().docs) {
          if (auto record = PromoterUnlockModel::tryFromFirestore(doc)) records.push_back(*record);
        }
        // Each document adds at most one record, so the unsigned difference does not wrap: 10
        // documents with 8 readable ones give 2.
        const std::size_t skipped = snap.value().size() - records.size();
        if (skipped > 0) {
          AppLogger::w("Skipped " + std::to_string(skipped) +
                       " unreadable promoter unlock record(s) out of " +
                       std::to_string(snap.value().size()));
        }
        // Logged before the next line moves `records` away, after which its size could no longer
        // be relied on.
        AppLogger::i("Fetched " + std::to_string(records.size()) + " promoter unlock records");
        done(Result::success(std::move(records)));
      });
}

void PromoterUnlockRepository::create(const PromoterUnlockModel& record,
                                      std::function<void(Outcome<PromoterUnlockModel>)> done) {
  using Result = Outcome<PromoterUnlockModel>;
  // The caller's record stays unchanged. This copy supplies the path, the stored fields and the
  // result, so all three agree on the id.
  PromoterUnlockModel copy = record.withId(uuidV4());
  // The path is used without a check because a UUID holds only hex digits and hyphens, with no
  // separator that could split it. The `false` turns merging off, so the document holds just what
  // toFirestore() gives.
  documents_->set(*pathOf(copy.id), copy.toFirestore(), false, [done, copy](CloudStatus status) {
    if (!status.ok()) {
      return done(
          Result::failure(failed("Error creating promoter unlock record",
                                 "Failed to create promoter unlock record: ", status.error())));
    }
    AppLogger::i("Created promoter unlock record: " + copy.id);
    done(Result::success(copy));
  });
}

void PromoterUnlockRepository::update(const PromoterUnlockModel& record,
                                      std::function<void(Outcome<void>)> done) {
  auto path = pathOf(record.id);
  if (!path) {
    // Only the id is copied: `record` is a reference that may be gone when the posted task runs.
    return postToMainLoop([done, id = record.id] {
      done(Outcome<void>::failure(failed(
          "Error updating promoter unlock record", "Failed to update promoter unlock record: ",
          CloudError{"invalid-argument", "Not a record id: " + id})));
    });
  }
  // update() needs an existing document, so editing a record that was deleted in the meantime
  // fails instead of bringing it back.
  documents_->update(*path, record.toFirestore(), [done, id = record.id](CloudStatus status) {
    if (!status.ok()) {
      return done(Outcome<void>::failure(
          failed("Error updating promoter unlock record",
                 "Failed to update promoter unlock record: ", status.error())));
    }
    AppLogger::i("Updated promoter unlock record: " + id);
    done(Outcome<void>::success());
  });
}

void PromoterUnlockRepository::remove(const std::string& id,
                                      std::function<void(Outcome<void>)> done) {
  // Checked before the store is called, so an id that does not name a single document is never
  // used as a delete path.
  auto path = pathOf(id);
  if (!path) {
    return postToMainLoop([done, id] {
      done(Outcome<void>::failure(failed(
          "Error deleting promoter unlock record", "Failed to delete promoter unlock record: ",
          CloudError{"invalid-argument", "Not a record id: " + id})));
    });
  }
  // The outcome is the store's own; nothing here looks first whether the document exists.
  documents_->remove(*path, [done, id](CloudStatus status) {
    if (!status.ok()) {
      return done(Outcome<void>::failure(
          failed("Error deleting promoter unlock record",
                 "Failed to delete promoter unlock record: ", status.error())));
    }
    AppLogger::i("Deleted promoter unlock record: " + id);
    done(Outcome<void>::success());
  });
}

// The repository shares ownership of the document store, which therefore lives at least as long as
// the repository.
const Provider<std::shared_ptr<PromoterUnlockRepository>> promoterUnlockRepositoryProvider(
    "promoterUnlockRepositoryProvider",
    [](Ref& ref) {
      return std::make_shared<PromoterUnlockRepository>(ref.read(cloudServicesProvider).documents);
    },
    {.autoDispose = true});

}  // namespace veltaro
