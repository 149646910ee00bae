#pragma once

// The trade plan records: a plan (`TradingJournalModel`) with its planned or made purchases
// (`BuyingEntry`) and its exit targets (`SellingTarget`). They are plain values: equality, hash
// and text form follow the order of their fields. A plan is a document of
// `users/{uid}/trading_journals`, stored under the field names below.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class JournalStatus { draft, active, completed, stoppedOut };

// "draft", "active", "completed", "stoppedOut".
std::string journalStatusName(JournalStatus status);
// The status of that stored name; draft for anything else.
JournalStatus journalStatusFromName(const std::string& name);

struct BuyingEntry {
  double units = 0;
  double price = 0;
  double amountInvested = 0;
  double buyFee = 0;
  std::string note;
  bool alert = false;
  std::string alertKey;        // the stable key of the entry's level on the backend
  std::string alertDirection;  // the stored crossing direction of that level ("" until known)

  // units × price + buyFee.
  double totalCost() const { return units * price + buyFee; }

  bool operator==(const BuyingEntry&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  nlohmann::json toJson() const;
  static BuyingEntry fromJson(const nlohmann::json& json);
};

struct SellingTarget {
  double units = 0;
  double price = 0;
  std::string note;
  bool alert = false;
  std::string alertKey;

  bool operator==(const SellingTarget&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  nlohmann::json toJson() const;
  static SellingTarget fromJson(const nlohmann::json& json);
};

// Risk and reward per share of a plan, and reward over risk. Every screen that shows a plan's
// ratio (the journal list, its average, the inspector and the editor) takes it from here.
struct RiskReward {
  std::optional<double> risk;    // cost - stop loss, when both are above 0 and the stop is below
  std::optional<double> reward;  // best target - cost, when both are above 0 and the target above
  std::optional<double> ratio;   // reward / risk, when both exist
  bool operator==(const RiskReward&) const = default;
};
RiskReward journalRiskReward(double cost, double stopLoss, double bestTarget);
// The highest target price, from 0 (a target priced 0 or below never wins).
double journalBestTarget(const std::vector<SellingTarget>& targets);
// "1 : " and the ratio with one decimal (the nearest, an exact half away from zero): "1 : 2.6".
std::string journalRatioText(double ratio);

struct TradingJournalModel {
  std::string id;
  std::string stockSymbol;
  std::string stockName;
  std::string title;
  std::vector<BuyingEntry> buyingEntries;
  double buyingPlanUnits = 0;
  double buyingPlanPrice = 0;
  std::optional<double> nextBuyUnits;
  std::optional<double> nextBuyPrice;
  std::string strategy;
  std::vector<SellingTarget> sellingTargets;
  double stopLoss = 0;          // a price; 0 when unset
  double trailingStopLoss = 0;  // a rupee gap below the peak price; 0 when unset
  bool stopLossAlert = false;
  bool trailingStopLossAlert = false;
  bool alertsPending = false;  // the last sync of the levels with the backend failed
  std::string reasonForTrade;
  JournalStatus status = JournalStatus::draft;
  DateTime createdAt;
  DateTime updatedAt;

  // A new plan with a fresh version-4 UUID; plan units and price 0, no strategy or reason, no
  // pending alerts, created and updated at `now`.
  static TradingJournalModel create(std::string stockSymbol, std::string stockName,
                                    std::string title, std::vector<BuyingEntry> buyingEntries,
                                    std::vector<SellingTarget> sellingTargets, double stopLoss,
                                    double trailingStopLoss, bool stopLossAlert,
                                    bool trailingStopLossAlert, JournalStatus status,
                                    DateTime now = DateTime::now());

  // The entries' units, or the plan's units when there is no entry.
  double totalBuyUnits() const;
  // Σ units × price of the entries, or plan units × plan price without entries.
  double totalBuyValue() const;
  double totalBuyFees() const;
  double totalCapital() const { return totalBuyValue() + totalBuyFees(); }
  // (value + fees) ÷ units; 0 without units.
  double weightedAverageCost() const;
  // Any entry or target alert on, or a stop-loss / trailing alert on with its level above 0.
  bool hasAlerts() const;
  // Risk, reward and their ratio against the cost, the stop loss and the best target.
  RiskReward riskReward() const;

  bool operator==(const TradingJournalModel&) const = default;
  std::size_t hash() const;
  std::string toString() const;

  // The stored fields (the id is the document's name and is not stored).
  nlohmann::json toJson() const;
  // Reads a stored document; throws std::exception for a date it cannot read.
  static TradingJournalModel fromJson(const std::string& id, const nlohmann::json& json);
};

// The buy side of the exchange's fee schedule, for the journal's figures.
struct JournalCalculations {
  // Brokerage, regulator fee and depository charge on units × price; 0 when that is not above 0.
  static double buyFee(double units, double price);
  // The largest whole number of shares whose cost plus buy charges stays within `amount`;
  // 0 when the amount or the price is not above 0, or when no count fits.
  static double suggestedQuantity(double amount, double price);
};

}  // namespace veltaro

template <>
struct std::hash<veltaro::TradingJournalModel> {
  std::size_t operator()(const veltaro::TradingJournalModel& m) const { return m.hash(); }
};
