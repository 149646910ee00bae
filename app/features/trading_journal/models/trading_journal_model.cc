/*
 * Holds a trading plan's data and its arithmetic: totals, average cost, risk against reward,
 * buying fees, and the conversions to and from JSON, text and hash. A plan is made by `create` for
 * a new one or by `fromJson` for a stored one, and its figures are worked out from the fields on
 * each call, with no cached totals. `riskReward` builds on `weightedAverageCost`, which builds on
 * the unit, value and fee sums. The ratio rule stands in the free function `journalRiskReward`, so
 * the editor can apply it to unsaved rows. A field added to a type has to be added by hand to its
 * `hash`, `toString`, `toJson` and `fromJson`.
 */
#include "app/features/trading_journal/models/trading_journal_model.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/core/models/json_fields.h"
#include "app/core/utils/uuid.h"
#include "app/features/portfolio/utils/commission_utils.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

namespace {

// Each name serves twice: as the starting seed of its type's hash, and as the type name handed to
// the `jsonfield` readers beside the key.
constexpr const char* kPlan = "TradingJournalModel";
constexpr const char* kEntry = "BuyingEntry";
constexpr const char* kTarget = "SellingTarget";

std::size_t hashText(const std::string& s) {
  return std::hash<std::string>{}(s);
}

// An absent number still mixes in a fixed value, so the field keeps its step in the chain.
void combineOpt(std::size_t& seed, const std::optional<double>& v) {
  hashCombine(seed, v ? hashReal(*v) : 0x9e37u);
}

// For `toString` only; stored dates go through `JournalTimestampConverter`.
std::string dateText(const DateTime& d) {
  return d.toIso8601();
}

// A plan without the key takes the moment of loading as its date. A value that is present is
// converted inside `readNamed`, which is given the type and key.
DateTime readDate(const nlohmann::json& json, const char* key) {
  const nlohmann::json* value = jsonfield::find(json, key);
  if (!value) return DateTime::now();
  return jsonfield::readNamed(kPlan, key,
                              [&] { return JournalTimestampConverter().fromJson(*value); });
}

}  // namespace

// These spellings are what `toJson` stores, and `journalStatusFromName` has to know the same ones.
// Renaming one here alone would make plans saved with it load as drafts.
std::string journalStatusName(JournalStatus status) {
  switch (status) {
    case JournalStatus::draft:
      return "draft";
    case JournalStatus::active:
      return "active";
    case JournalStatus::completed:
      return "completed";
    case JournalStatus::stoppedOut:
      return "stoppedOut";
  }
  return "draft";
}

// The match is exact and case-sensitive; an empty or unknown name falls back to draft, so loading
// does not fail on a status this code does not know.
JournalStatus journalStatusFromName(const std::string& name) {
  if (name == "active") return JournalStatus::active;
  if (name == "completed") return JournalStatus::completed;
  if (name == "stoppedOut") return JournalStatus::stoppedOut;
  return JournalStatus::draft;
}

// --- BuyingEntry ---

std::size_t BuyingEntry::hash() const {
  // The order of the steps is part of the result, and the type name as seed sets an entry apart
  // from a target holding the same values.
  std::size_t seed = hashText(kEntry);
  hashCombine(seed, hashReal(units));
  hashCombine(seed, hashReal(price));
  hashCombine(seed, hashReal(amountInvested));
  hashCombine(seed, hashReal(buyFee));
  hashCombine(seed, hashText(note));
  hashCombine(seed, alert ? 1 : 0);
  hashCombine(seed, hashText(alertKey));
  hashCombine(seed, hashText(alertDirection));
  return seed;
}

std::string BuyingEntry::toString() const {
  return "BuyingEntry(units: " + valueText(units) + ", price: " + valueText(price) +
         ", amountInvested: " + valueText(amountInvested) + ", buyFee: " + valueText(buyFee) +
         ", note: " + note + ", alert: " + valueText(alert) + ", alertKey: " + alertKey +
         ", alertDirection: " + alertDirection + ")";
}

// The keys have to stay the same as those in `fromJson`; both sides spell them out separately.
nlohmann::json BuyingEntry::toJson() const {
  return {{"units", units},
          {"price", price},
          {"amountInvested", amountInvested},
          {"buyFee", buyFee},
          {"note", note},
          {"alert", alert},
          {"alertKey", alertKey},
          {"alertDirection", alertDirection}};
}

BuyingEntry BuyingEntry::fromJson(const nlohmann::json& json) {
  BuyingEntry e;
  e.units = jsonfield::readReal(json, kEntry, "units");
  e.price = jsonfield::readReal(json, kEntry, "price");
  e.amountInvested = jsonfield::readReal(json, kEntry, "amountInvested");
  // The stored fee is taken as it is, not worked out again, so a loaded plan keeps its cost if
  // commission rates change. Saving from the editor does recompute it, in `collectEntries`.
  e.buyFee = jsonfield::readReal(json, kEntry, "buyFee");
  e.note = jsonfield::readText(json, kEntry, "note");
  e.alert = jsonfield::readFlag(json, kEntry, "alert");
  e.alertKey = jsonfield::readText(json, kEntry, "alertKey");
  e.alertDirection = jsonfield::readText(json, kEntry, "alertDirection");
  return e;
}

// --- SellingTarget ---

std::size_t SellingTarget::hash() const {
  // Follows the same scheme as `BuyingEntry::hash`, over the fewer fields of a target.
  std::size_t seed = hashText(kTarget);
  hashCombine(seed, hashReal(units));
  hashCombine(seed, hashReal(price));
  hashCombine(seed, hashText(note));
  hashCombine(seed, alert ? 1 : 0);
  hashCombine(seed, hashText(alertKey));
  return seed;
}

std::string SellingTarget::toString() const {
  return "SellingTarget(units: " + valueText(units) + ", price: " + valueText(price) +
         ", note: " + note + ", alert: " + valueText(alert) + ", alertKey: " + alertKey + ")";
}

nlohmann::json SellingTarget::toJson() const {
  return {
      {"units", units}, {"price", price}, {"note", note}, {"alert", alert}, {"alertKey", alertKey}};
}

// Reads back the five keys that `toJson` writes; no figure is checked here, so a target with 0
// units loads as it stands.
SellingTarget SellingTarget::fromJson(const nlohmann::json& json) {
  SellingTarget t;
  t.units = jsonfield::readReal(json, kTarget, "units");
  t.price = jsonfield::readReal(json, kTarget, "price");
  t.note = jsonfield::readText(json, kTarget, "note");
  t.alert = jsonfield::readFlag(json, kTarget, "alert");
  t.alertKey = jsonfield::readText(json, kTarget, "alertKey");
  return t;
}

// --- TradingJournalModel ---

TradingJournalModel TradingJournalModel::create(std::string stockSymbol, std::string stockName,
                                                std::string title,
                                                std::vector<BuyingEntry> buyingEntries,
                                                std::vector<SellingTarget> sellingTargets,
                                                double stopLoss, double trailingStopLoss,
                                                bool stopLossAlert, bool trailingStopLossAlert,
                                                JournalStatus status, DateTime now) {
  // Fields without a parameter, such as the planned buy, the strategy and `alertsPending`, keep
  // the defaults of the type.
  TradingJournalModel m;
  // A fresh id on each call, so `create` is for new plans only; an edit copies the existing plan
  // to keep its id.
  m.id = uuidV4();
  m.stockSymbol = std::move(stockSymbol);
  m.stockName = std::move(stockName);
  m.title = std::move(title);
  m.buyingEntries = std::move(buyingEntries);
  m.sellingTargets = std::move(sellingTargets);
  m.stopLoss = stopLoss;
  m.trailingStopLoss = trailingStopLoss;
  m.stopLossAlert = stopLossAlert;
  m.trailingStopLossAlert = trailingStopLossAlert;
  m.status = status;
  // Both times come from the one `now`, so a plan not yet edited has equal dates.
  m.createdAt = now;
  m.updatedAt = now;
  return m;
}

double TradingJournalModel::totalBuyUnits() const {
  // The planned figure counts only while there are no entries. With 100 units planned and one
  // entry of 20, the total is 20, not 120.
  if (buyingEntries.empty()) return buyingPlanUnits;
  double sum = 0;
  for (const BuyingEntry& e : buyingEntries) sum += e.units;
  return sum;
}

double TradingJournalModel::totalBuyValue() const {
  // Uses the same test as `totalBuyUnits`, so units and value come from the same source; if the
  // two differed, the average cost would divide one by the other wrongly. Fees are left out here.
  if (buyingEntries.empty()) return buyingPlanUnits * buyingPlanPrice;
  double sum = 0;
  for (const BuyingEntry& e : buyingEntries) sum += e.units * e.price;
  return sum;
}

// Adds the fees kept in the entries. A plan with only planned figures has none, so its cost is the
// planned price alone.
double TradingJournalModel::totalBuyFees() const {
  double sum = 0;
  for (const BuyingEntry& e : buyingEntries) sum += e.buyFee;
  return sum;
}

double TradingJournalModel::weightedAverageCost() const {
  const double units = totalBuyUnits();
  // Guards the division: without units the cost is 0, which `journalRiskReward` takes as unknown.
  if (!(units > 0)) return 0;
  // Two entries, 10 at 100 with a fee of 4 and 30 at 120 with a fee of 16, give (4600 + 20) / 40 =
  // 115.5, against 115 without fees.
  return (totalBuyValue() + totalBuyFees()) / units;
}

// All three figures start out unset, and each side is judged on its own. A cost of 100, a stop at
// 90 and a best target of 130 give risk 10, reward 30 and ratio 3. A stop at 100 or above leaves
// the risk unset, and with it the ratio, while the reward of 30 still stands.
RiskReward journalRiskReward(double cost, double stopLoss, double bestTarget) {
  RiskReward r;
  if (cost > 0 && stopLoss > 0 && stopLoss < cost) r.risk = cost - stopLoss;
  if (cost > 0 && bestTarget > 0 && bestTarget > cost) r.reward = bestTarget - cost;
  if (r.risk && r.reward && *r.risk > 0) r.ratio = *r.reward / *r.risk;
  return r;
}

double journalBestTarget(const std::vector<SellingTarget>& targets) {
  // Starting from 0 makes an empty list return 0, which `journalRiskReward` reads as having no
  // target. Only the highest price counts; the units at each target play no part.
  double best = 0;
  for (const SellingTarget& t : targets) best = std::max(best, t.price);
  return best;
}

// The risk is the 1, so a ratio of 3 reads "1 : 3.0".
std::string journalRatioText(double ratio) {
  return "1 : " + toFixed(ratio, 1);
}

RiskReward TradingJournalModel::riskReward() const {
  // The same steps as `journalSummary` takes over typed rows; the two have to stay in line for the
  // editor and a saved plan with entries to show one ratio.
  return journalRiskReward(weightedAverageCost(), stopLoss, journalBestTarget(sellingTargets));
}

bool TradingJournalModel::hasAlerts() const {
  for (const BuyingEntry& e : buyingEntries) {
    if (e.alert) return true;
  }
  for (const SellingTarget& t : sellingTargets) {
    if (t.alert) return true;
  }
  // The stop alerts need a level above 0 besides their flag, whereas an entry or target counts by
  // its flag alone.
  return (stopLossAlert && stopLoss > 0) || (trailingStopLossAlert && trailingStopLoss > 0);
}

std::size_t TradingJournalModel::hash() const {
  std::size_t seed = hashText(kPlan);
  hashCombine(seed, hashText(id));
  hashCombine(seed, hashText(stockSymbol));
  hashCombine(seed, hashText(stockName));
  hashCombine(seed, hashText(title));
  // Each list is folded into a seed of its own before joining the main one, so an item's hash
  // depends on its place within its list. Reordering the entries therefore changes the hash.
  std::size_t entries = 0;
  for (const BuyingEntry& e : buyingEntries) hashCombine(entries, e.hash());
  hashCombine(seed, entries);
  hashCombine(seed, hashReal(buyingPlanUnits));
  hashCombine(seed, hashReal(buyingPlanPrice));
  combineOpt(seed, nextBuyUnits);
  combineOpt(seed, nextBuyPrice);
  hashCombine(seed, hashText(strategy));
  std::size_t targets = 0;
  for (const SellingTarget& t : sellingTargets) hashCombine(targets, t.hash());
  hashCombine(seed, targets);
  hashCombine(seed, hashReal(stopLoss));
  hashCombine(seed, hashReal(trailingStopLoss));
  hashCombine(seed, stopLossAlert ? 1 : 0);
  hashCombine(seed, trailingStopLossAlert ? 1 : 0);
  hashCombine(seed, alertsPending ? 1 : 0);
  hashCombine(seed, hashText(reasonForTrade));
  // Uses the enum's number, not its name, so reordering the stages changes the hash.
  hashCombine(seed, static_cast<std::size_t>(status));
  hashCombine(seed, std::hash<std::int64_t>{}(createdAt.microsecondsSinceEpoch));
  // The update time is included, so a plan saved again with a new time hashes differently even if
  // nothing else was edited.
  hashCombine(seed, std::hash<std::int64_t>{}(updatedAt.microsecondsSinceEpoch));
  return seed;
}

// Both lists are built first, with a comma before each item but the first; an empty one prints as
// "[]".
std::string TradingJournalModel::toString() const {
  std::string entries = "[";
  for (std::size_t i = 0; i < buyingEntries.size(); ++i) {
    if (i) entries += ", ";
    entries += buyingEntries[i].toString();
  }
  entries += "]";
  std::string targets = "[";
  for (std::size_t i = 0; i < sellingTargets.size(); ++i) {
    if (i) targets += ", ";
    targets += sellingTargets[i].toString();
  }
  targets += "]";
  return "TradingJournalModel(id: " + id + ", stockSymbol: " + stockSymbol +
         ", stockName: " + stockName + ", title: " + title + ", buyingEntries: " + entries +
         ", buyingPlanUnits: " + valueText(buyingPlanUnits) +
         ", buyingPlanPrice: " + valueText(buyingPlanPrice) +
         ", nextBuyUnits: " + valueText(nextBuyUnits) +
         ", nextBuyPrice: " + valueText(nextBuyPrice) + ", strategy: " + strategy +
         ", sellingTargets: " + targets + ", stopLoss: " + valueText(stopLoss) +
         ", trailingStopLoss: " + valueText(trailingStopLoss) +
         ", stopLossAlert: " + valueText(stopLossAlert) +
         ", trailingStopLossAlert: " + valueText(trailingStopLossAlert) +
         ", alertsPending: " + valueText(alertsPending) + ", reasonForTrade: " + reasonForTrade +
         ", status: JournalStatus." + journalStatusName(status) +
         ", createdAt: " + dateText(createdAt) + ", updatedAt: " + dateText(updatedAt) + ")";
}

// The id is not among the keys: it travels apart from the body, and `fromJson` takes it as its own
// argument. An unset next buy is written as null, so its key is present either way.
nlohmann::json TradingJournalModel::toJson() const {
  nlohmann::json entries = nlohmann::json::array();
  for (const BuyingEntry& e : buyingEntries) entries.push_back(e.toJson());
  nlohmann::json targets = nlohmann::json::array();
  for (const SellingTarget& t : sellingTargets) targets.push_back(t.toJson());
  JournalTimestampConverter dates;
  return {{"stockSymbol", stockSymbol},
          {"stockName", stockName},
          {"title", title},
          {"buyingEntries", std::move(entries)},
          {"buyingPlanUnits", buyingPlanUnits},
          {"buyingPlanPrice", buyingPlanPrice},
          {"nextBuyUnits", nextBuyUnits ? nlohmann::json(*nextBuyUnits) : nlohmann::json()},
          {"nextBuyPrice", nextBuyPrice ? nlohmann::json(*nextBuyPrice) : nlohmann::json()},
          {"strategy", strategy},
          {"sellingTargets", std::move(targets)},
          {"stopLoss", stopLoss},
          {"trailingStopLoss", trailingStopLoss},
          {"stopLossAlert", stopLossAlert},
          {"trailingStopLossAlert", trailingStopLossAlert},
          {"alertsPending", alertsPending},
          {"reasonForTrade", reasonForTrade},
          {"status", journalStatusName(status)},
          {"createdAt", dates.toJson(createdAt)},
          {"updatedAt", dates.toJson(updatedAt)}};
}

TradingJournalModel TradingJournalModel::fromJson(const std::string& id,
                                                  const nlohmann::json& json) {
  TradingJournalModel m;
  m.id = id;
  m.stockSymbol = jsonfield::readText(json, kPlan, "stockSymbol");
  m.stockName = jsonfield::readText(json, kPlan, "stockName");
  m.title = jsonfield::readText(json, kPlan, "title");
  // A missing list, or a value that is not an array, leaves the plan without entries instead of
  // failing the load.
  if (const auto* list = jsonfield::find(json, "buyingEntries"); list && list->is_array()) {
    for (const auto& e : *list) {
      // Items that are not objects are passed over; the rest keep their order.
      if (e.is_object()) m.buyingEntries.push_back(BuyingEntry::fromJson(e));
    }
  }
  m.buyingPlanUnits = jsonfield::readReal(json, kPlan, "buyingPlanUnits");
  m.buyingPlanPrice = jsonfield::readReal(json, kPlan, "buyingPlanPrice");
  // Optional, unlike the planned buy above, so that "not set" stays distinct from a next buy of 0.
  m.nextBuyUnits = jsonfield::readOptReal(json, kPlan, "nextBuyUnits");
  m.nextBuyPrice = jsonfield::readOptReal(json, kPlan, "nextBuyPrice");
  m.strategy = jsonfield::readText(json, kPlan, "strategy");
  if (const auto* list = jsonfield::find(json, "sellingTargets"); list && list->is_array()) {
    for (const auto& t : *list) {
      if (t.is_object()) m.sellingTargets.push_back(SellingTarget::fromJson(t));
    }
  }
  m.stopLoss = jsonfield::readReal(json, kPlan, "stopLoss");
  m.trailingStopLoss = jsonfield::readReal(json, kPlan, "trailingStopLoss");
  m.stopLossAlert = jsonfield::readFlag(json, kPlan, "stopLossAlert");
  m.trailingStopLossAlert = jsonfield::readFlag(json, kPlan, "trailingStopLossAlert");
  m.alertsPending = jsonfield::readFlag(json, kPlan, "alertsPending");
  m.reasonForTrade = jsonfield::readText(json, kPlan, "reasonForTrade");
  m.status = journalStatusFromName(jsonfield::readText(json, kPlan, "status"));
  // The two dates are read separately, so a plan may have one stored and the other filled in at
  // loading.
  m.createdAt = readDate(json, "createdAt");
  m.updatedAt = readDate(json, "updatedAt");
  return m;
}

// --- JournalCalculations ---

double JournalCalculations::buyFee(double units, double price) {
  const double amount = units * price;
  // Nothing bought means no fee, and the commission calculation is not called; the test also
  // catches a NaN amount.
  if (!(amount > 0)) return 0;
  return CommissionUtils::calculateBuyCommission(amount).total;
}

// The most whole units that `amount` pays for with the buying fee included, or 0 when not even one
// fits.
double JournalCalculations::suggestedQuantity(double amount, double price) {
  if (!(amount > 0) || !(price > 0)) return 0;
  // The count the amount buys before fees, from which the loop steps down one unit at a time until
  // cost and fee fit. With 10000 at 300 it starts at 33, costing 9900; a fee above 100 would not
  // fit, so it tries 32, costing 9600 plus the fee on that smaller amount.
  double count = std::floor(amount / price);
  while (count > 0 && count * price + buyFee(count, price) > amount) count -= 1;
  return count > 0 ? count : 0;
}

}  // namespace veltaro
