#pragma once

// Every lock-in, for the tracker and the operator's editor, and the only way they change them.

#include <functional>
#include <string>
#include <vector>

#include "app/core/state/async.h"
#include "app/core/state/async_value.h"
#include "app/core/state/provider.h"
#include "app/core/state/request_generation.h"
#include "app/features/brokers/models/promoter_unlock_model.h"

namespace veltaro {

class PromoterUnlockNotifier : public Notifier<AsyncValue<std::vector<PromoterUnlockModel>>> {
 public:
  using State = AsyncValue<std::vector<PromoterUnlockModel>>;

  State build() override;
  // Reads the list again; the list on screen stays until the result replaces it, a failure
  // included. Never fails; `done` runs when the new state is set (or at once when gone).
  void refresh(std::function<void()> done = {});
  // Writes through the store, then starts a reload without waiting for it; a failed write
  // reaches `done` unchanged and reloads nothing.
  void create(PromoterUnlockModel record, std::function<void(Outcome<void>)> done = {});
  void updateItem(PromoterUnlockModel record, std::function<void(Outcome<void>)> done = {});
  void remove(const std::string& id, std::function<void(Outcome<void>)> done = {});

 private:
  void fetch(std::function<void(State)> done);
  std::function<void(Outcome<void>)> thenRefresh(std::function<void(Outcome<void>)> done);

  RequestGeneration generation_;
};

extern const NotifierProvider<PromoterUnlockNotifier> promoterUnlockProvider;

}  // namespace veltaro
