/*
 * Turns the text typed into the journal editor into numbers, live figures and a plan ready to
 * store. Stored entries and targets become text rows through the `fromModel` functions;
 * `journalSummary` reads those rows for the running figures, and `planForSave` reads them again on
 * saving. Both paths skip rows without units and price above 0 and take fees from
 * `JournalCalculations::buyFee`, so an edit to the filter or the fee in one needs the same edit in
 * the other. Nothing here keeps state: results depend on the arguments, with the save time passed
 * in as `now`.
 */
#include "app/features/trading_journal/models/journal_editor_rules.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_form_rules.h"
#include "app/features/stock/utils/number_text.h"

namespace veltaro {

// Refused text, empty text and a typed 0 all come back as 0, so a caller cannot tell them apart.
// `planForSave` therefore runs `journalNumbersRefusal` before it reads a number this way.
double journalNumber(std::string_view text) {
  return deskNumberRead(std::string(text), DeskNumberRule{.decimal = true}).value.value_or(0);
}

// 0 stands for "not set" and becomes an empty box, which `journalNumber` reads back as 0.
std::string journalPriceText(double value) {
  return value > 0 ? toFixed(value, 2) : "";
}
std::string journalWholeText(double value) {
  return value > 0 ? toFixed(value, 0) : "";
}

EntryRowValues EntryRowValues::fromModel(const BuyingEntry& entry) {
  EntryRowValues row;
  row.amountText = journalWholeText(entry.amountInvested);
  row.priceText = journalPriceText(entry.price);
  row.quantityText = journalWholeText(entry.units);
  row.noteText = entry.note;
  // The note box opens only when there is a note to show; the flag itself is not stored.
  row.showNote = !entry.note.empty();
  row.alert = entry.alert;
  row.alertKey = entry.alertKey;
  row.alertDirection = entry.alertDirection;
  // The stored number, not the text made from it: `collectEntries` compares the typed price with
  // this to decide whether the alert direction still holds.
  row.savedPrice = entry.price;
  return row;
}

TargetRowValues TargetRowValues::fromModel(const SellingTarget& target) {
  TargetRowValues row;
  row.priceText = journalPriceText(target.price);
  row.unitsText = journalWholeText(target.units);
  row.noteText = target.note;
  row.showNote = !target.note.empty();
  row.alert = target.alert;
  row.alertKey = target.alertKey;
  return row;
}

JournalSummary journalSummary(const std::vector<EntryRowValues>& entries,
                              const std::vector<TargetRowValues>& targets,
                              std::string_view stopLossText, double lastPrice) {
  JournalSummary s;
  double gross = 0;
  for (const EntryRowValues& row : entries) {
    const double units = row.units();
    const double price = row.price();
    // Written as `!(x > 0)` so that a NaN is skipped too. A half-filled row adds nothing to the
    // summary while the user is still typing.
    if (!(units > 0) || !(price > 0)) continue;
    gross += units * price;
    s.feesPaid += JournalCalculations::buyFee(units, price);
    s.totalQuantity += units;
  }
  // Fees are part of the capital, so the average cost is the break-even of the purchase alone. 10
  // units at 100 with a fee of 5 give 1005 and a cost of 100.5; at a last price of 110 the profit
  // is 9.5 * 10 = 95. No selling fee is taken off.
  s.totalCapital = gross + s.feesPaid;
  s.wacc = s.totalQuantity > 0 ? s.totalCapital / s.totalQuantity : 0;
  // Without a last price the profit stays 0, which looks like breaking even; this flag tells the
  // two apart.
  s.hasLastPrice = lastPrice > 0;
  if (s.totalQuantity > 0 && lastPrice > 0 && s.wacc > 0) {
    s.profit = (lastPrice - s.wacc) * s.totalQuantity;
  }
  s.profitPercent = s.totalCapital > 0 ? s.profit / s.totalCapital * 100 : 0;
  // Against the targets a save keeps, so the figure is the one the journal shows once saved.
  const RiskReward rr = journalRiskReward(s.wacc, journalNumber(stopLossText),
                                          journalBestTarget(collectTargets(targets)));
  s.risk = rr.risk;
  s.reward = rr.reward;
  s.rewardToRisk = rr.ratio;
  return s;
}

RiskRewardSplit riskRewardSplit(std::optional<double> risk, std::optional<double> reward) {
  const double r = risk.value_or(0);
  const double w = reward.value_or(0);
  const double total = r + w;
  // With neither side known there is nothing to divide by, so the bar is split evenly and faded.
  if (!(total > 0)) return {50, true};
  const int share = static_cast<int>(std::round(r / total * 100));
  // Risk 5 and reward 15 give a share of 25. The clamp keeps a sliver of both parts visible: with
  // a risk and no reward the share is 99 instead of 100, and a tiny risk that rounds to 0 gives 1.
  return {std::clamp(share, 1, 99), false};
}

std::vector<BuyingEntry> collectEntries(const std::vector<EntryRowValues>& rows) {
  std::vector<BuyingEntry> out;
  for (const EntryRowValues& row : rows) {
    const double units = row.units();
    const double price = row.price();
    if (!(units > 0) || !(price > 0)) continue;
    BuyingEntry e;
    e.units = units;
    e.price = price;
    // The amount as typed, not units times price; it is 0 when the box is empty, and the row is
    // kept all the same.
    e.amountInvested = row.amount();
    e.buyFee = JournalCalculations::buyFee(units, price);
    e.note = trimmed(row.noteText);
    e.alert = row.alert;
    e.alertKey = row.alertKey;
    // A direction belongs to the price it was set for, so a changed price clears it. A new row has
    // a `savedPrice` of 0, which no kept price can equal, so it starts without one.
    e.alertDirection = price == row.savedPrice ? row.alertDirection : std::string();
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<SellingTarget> collectTargets(const std::vector<TargetRowValues>& rows) {
  std::vector<SellingTarget> out;
  for (const TargetRowValues& row : rows) {
    const double units = row.units();
    const double price = row.price();
    // A target with a price but no units is dropped here, and so does not count as the best target
    // in `journalSummary` either.
    if (!(units > 0) || !(price > 0)) continue;
    SellingTarget t;
    t.units = units;
    t.price = price;
    t.note = trimmed(row.noteText);
    t.alert = row.alert;
    t.alertKey = row.alertKey;
    out.push_back(std::move(t));
  }
  return out;
}

std::optional<std::string> journalNumbersRefusal(const JournalDraft& draft) {
  using F = DeskFigure;
  // Gathered in the order amount, price, quantity for each entry, then targets, then the two stop
  // fields; that order decides which message comes first. Rows that a save would drop are checked
  // as well.
  std::vector<std::pair<std::string, DeskFigure>> fields;
  for (const EntryRowValues& e : draft.entries) {
    fields.insert(fields.end(),
                  {{e.amountText, F::money}, {e.priceText, F::price}, {e.quantityText, F::units}});
  }
  for (const TargetRowValues& t : draft.targets) {
    fields.insert(fields.end(), {{t.priceText, F::price}, {t.unitsText, F::units}});
  }
  fields.insert(fields.end(), {{draft.stopLossText, F::price}, {draft.trailingText, F::price}});
  for (const auto& [text, figure] : fields) {
    if (auto line = deskFormNumberMessage(text, deskFigureRule(figure), std::nullopt)) return line;
  }
  return std::nullopt;
}

std::variant<JournalSavePlan, std::string> planForSave(const JournalDraft& draft, bool asDraft,
                                                       const TradingJournalModel* existing,
                                                       DateTime now) {
  // The checks run in the order their messages should win: stock, refused numbers, then missing
  // entries, which a draft may lack.
  if (draft.stockSymbol.empty()) return std::string("Please select a stock first");
  if (auto refused = journalNumbersRefusal(draft)) return *refused;
  std::vector<BuyingEntry> entries = collectEntries(draft.entries);
  std::vector<SellingTarget> targets = collectTargets(draft.targets);
  if (!asDraft && entries.empty()) return std::string("Add at least one entry to activate");
  const double stopLoss = journalNumber(draft.stopLossText);
  const double trailing = journalNumber(draft.trailingText);
  // An alert switched on beside an empty or zero level is stored as off.
  const bool stopLossAlert = draft.stopLossAlertOn && stopLoss > 0;
  const bool trailingAlert = draft.trailingAlertOn && trailing > 0;
  JournalStatus status = asDraft ? JournalStatus::draft : JournalStatus::active;
  // A finished plan keeps its stage whichever button saves it; editing does not reopen it.
  if (existing && (existing->status == JournalStatus::completed ||
                   existing->status == JournalStatus::stoppedOut)) {
    status = existing->status;
  }
  const std::string title = trimmed(draft.title);
  if (!existing) {
    return JournalSavePlan{
        TradingJournalModel::create(draft.stockSymbol, draft.stockName, title, std::move(entries),
                                    std::move(targets), stopLoss, trailing, stopLossAlert,
                                    trailingAlert, status, now),
        true};
  }
  // Starts from a copy so that what the editor does not hold, such as the id, the creation time,
  // the strategy and the planned buy, survives the edit.
  TradingJournalModel plan = *existing;
  plan.stockSymbol = draft.stockSymbol;
  plan.stockName = draft.stockName;
  plan.title = title;
  plan.buyingEntries = std::move(entries);
  plan.sellingTargets = std::move(targets);
  plan.stopLoss = stopLoss;
  plan.trailingStopLoss = trailing;
  plan.stopLossAlert = stopLossAlert;
  plan.trailingStopLossAlert = trailingAlert;
  plan.status = status;
  plan.updatedAt = now;
  return JournalSavePlan{std::move(plan), false};
}

std::string journalSavedMessage(const TradingJournalModel& plan, bool synced) {
  switch (plan.status) {
    case JournalStatus::draft:
      // A draft's message ignores `synced`; only an activated plan with alerts uses it.
      return plan.hasAlerts() ? "Draft saved. Alerts start when you activate it" : "Draft saved";
    case JournalStatus::active:
      if (!plan.hasAlerts()) return "Journal activated";
      return synced ? "Journal activated with price alerts"
                    : "Journal activated. Alerts will switch on shortly";
    case JournalStatus::completed:
    case JournalStatus::stoppedOut:
      break;
  }
  return "Journal saved";
}

}  // namespace veltaro
