#pragma once

// The lock-ins' store: the documents of `promoter_unlocks`, the only place they are read or
// written. Every callback runs on the main loop; a failure is a `MessageException` whose text
// begins with the operation's sentence ("Failed to fetch promoter unlock records: ...").

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/brokers/models/promoter_unlock_model.h"

namespace veltaro {

inline constexpr const char* kPromoterUnlocksCollection = "promoter_unlocks";

class PromoterUnlockRepository {
 public:
  explicit PromoterUnlockRepository(std::shared_ptr<CloudDocuments> documents)
      : documents_(std::move(documents)) {}
  virtual ~PromoterUnlockRepository() = default;

  // Every readable record, the nearest end date first; unreadable documents are counted in a
  // warning and left out.
  virtual void getAll(std::function<void(Outcome<std::vector<PromoterUnlockModel>>)> done);
  // Stores the record under a fresh id (its own id is ignored) and gives it back with that id.
  virtual void create(const PromoterUnlockModel& record,
                      std::function<void(Outcome<PromoterUnlockModel>)> done);
  virtual void update(const PromoterUnlockModel& record, std::function<void(Outcome<void>)> done);
  virtual void remove(const std::string& id, std::function<void(Outcome<void>)> done);

 private:
  std::shared_ptr<CloudDocuments> documents_;
};

extern const Provider<std::shared_ptr<PromoterUnlockRepository>> promoterUnlockRepositoryProvider;

}  // namespace veltaro
