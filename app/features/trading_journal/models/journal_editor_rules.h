#pragma once

// The journal editor's rules, apart from its widgets: how typed numbers read, the running
// position summary, the risk/reward bar, and what a save stores and says.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/features/trading_journal/models/trading_journal_model.h"

namespace veltaro {

// The text as a number of 0 or more, grouped as the app writes figures ("1,234.50") and blanks
// around it allowed; 0 when it is empty or does not read as one.
double journalNumber(std::string_view text);

// One entry row of the editor, as typed.
struct EntryRowValues {
  std::string amountText;
  std::string priceText;
  std::string quantityText;
  std::string noteText;
  bool showNote = false;
  bool alert = false;
  std::string alertKey;
  std::string alertDirection;
  double savedPrice = 0;  // the entry's price when the row was loaded (0 for a new row)

  double amount() const { return journalNumber(amountText); }
  double price() const { return journalNumber(priceText); }
  double units() const { return journalNumber(quantityText); }
  // A row filled from a stored entry.
  static EntryRowValues fromModel(const BuyingEntry& entry);
  bool operator==(const EntryRowValues&) const = default;
};

struct TargetRowValues {
  std::string priceText;
  std::string unitsText;
  std::string noteText;
  bool showNote = false;
  bool alert = false;
  std::string alertKey;

  double price() const { return journalNumber(priceText); }
  double units() const { return journalNumber(unitsText); }
  static TargetRowValues fromModel(const SellingTarget& target);
  bool operator==(const TargetRowValues&) const = default;
};

// Exactly 2 decimals (the nearest, an exact half away from zero) when above 0, else "".
std::string journalPriceText(double value);
// 0 decimals (likewise) when above 0, else "".
std::string journalWholeText(double value);

// The figures of the position summary. Risk, reward and their ratio come from
// `journalRiskReward` over the entries and targets a save keeps (rows with units and price above
// 0), so the editor shows the ratio the journal's list shows for the saved plan.
struct JournalSummary {
  double totalQuantity = 0;
  double totalCapital = 0;
  double wacc = 0;
  double feesPaid = 0;
  double profit = 0;
  double profitPercent = 0;
  bool hasLastPrice = false;
  std::optional<double> risk;
  std::optional<double> reward;
  std::optional<double> rewardToRisk;
};

JournalSummary journalSummary(const std::vector<EntryRowValues>& entries,
                              const std::vector<TargetRowValues>& targets,
                              std::string_view stopLossText, double lastPrice);

// The risk/reward bar: the risk part's share of 100, and whether both parts are faded.
struct RiskRewardSplit {
  int riskShare = 50;
  bool faded = true;
};
RiskRewardSplit riskRewardSplit(std::optional<double> risk, std::optional<double> reward);

// What the editor holds when the user saves.
struct JournalDraft {
  std::string stockSymbol;  // "" when no stock is chosen
  std::string stockName;
  std::string title;
  std::vector<EntryRowValues> entries;
  std::vector<TargetRowValues> targets;
  std::string stopLossText;
  std::string trailingText;
  bool stopLossAlertOn = false;
  bool trailingAlertOn = false;
  bool operator==(const JournalDraft&) const = default;
};

// The entries a save stores: rows with quantity and price above 0. A row keeps its stored
// direction only while its price still equals the price it was loaded with.
std::vector<BuyingEntry> collectEntries(const std::vector<EntryRowValues>& rows);
std::vector<SellingTarget> collectTargets(const std::vector<TargetRowValues>& rows);

// The line of the first number field of the draft whose text its rule refuses (amounts: money;
// prices, the stop loss and the trailing gap: a price; quantities: units), or none
// when every one is a number or empty. The editor's save buttons wait while there is one.
std::optional<std::string> journalNumbersRefusal(const JournalDraft& draft);

// The plan to store, or the message that stops the save (a number field's refusal among them).
// `existing` is the plan being edited.
struct JournalSavePlan {
  TradingJournalModel plan;
  bool isNew = true;
};
std::variant<JournalSavePlan, std::string> planForSave(const JournalDraft& draft, bool asDraft,
                                                       const TradingJournalModel* existing,
                                                       DateTime now);

// The message after a successful save of `plan`; `synced` says whether its alerts reached the
// backend.
std::string journalSavedMessage(const TradingJournalModel& plan, bool synced);

}  // namespace veltaro
