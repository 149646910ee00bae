#pragma once

// The trade plans' store: the documents of `users/{uid}/trading_journals`, and the plan's price
// levels that the backend watches (PUT / DELETE `/api/alerts/journal/{journalId}`). Every
// callback runs on the main loop. With nobody signed in every operation fails with a text that
// contains "User not authenticated".

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

class VeltaroApiClient;

// The fixed level keys of a plan's stop loss and trailing stop loss.
inline constexpr const char* kStopLossAlertKey = "stopLoss";
inline constexpr const char* kTrailingAlertKey = "trailingStopLoss";

// The backend's body for a plan's levels: the symbol and one level per alert that is on
// (entries, targets, stop loss, trailing gap), each with its key, kind, price and stored
// direction ("" lets the backend choose it from the price now).
nlohmann::json journalLevelsBody(const TradingJournalModel& plan);

class TradingJournalRepository {
 public:
  static constexpr const char* kNotAuthenticated = "User not authenticated";

  TradingJournalRepository(CloudServices services, std::shared_ptr<VeltaroApiClient> client);
  virtual ~TradingJournalRepository() = default;

  // The user's plans, most recently updated first; a document that cannot be read is left out.
  virtual void fetchJournals(std::function<void(Outcome<std::vector<TradingJournalModel>>)> done);
  // The plan, or none when its document does not exist.
  virtual void getJournal(const std::string& id,
                          std::function<void(Outcome<std::optional<TradingJournalModel>>)> done);
  // Writes the whole plan under its id.
  virtual void saveJournal(const TradingJournalModel& plan,
                           std::function<void(Outcome<void>)> done);
  // Changes the named fields of an existing plan.
  virtual void updateFields(const std::string& id, nlohmann::json fields,
                            std::function<void(Outcome<void>)> done);
  virtual void deleteJournal(const std::string& id, std::function<void(Outcome<void>)> done);

  // Sends the plan's levels; the answer maps each level's key to the direction the backend
  // watches it in.
  virtual void putLevelAlerts(
      const TradingJournalModel& plan,
      std::function<void(Outcome<std::map<std::string, std::string>>)> done);
  // Drops the plan's levels on the backend; a plan it does not know counts as done.
  virtual void deleteLevelAlerts(const std::string& journalId,
                                 std::function<void(Outcome<void>)> done);

 private:
  std::optional<std::string> uid() const;
  std::optional<std::string> collection() const;
  std::optional<std::string> document(const std::string& id) const;

  CloudServices services_;
  std::shared_ptr<VeltaroApiClient> client_;
};

extern const Provider<std::shared_ptr<TradingJournalRepository>> tradingJournalRepositoryProvider;

}  // namespace veltaro
