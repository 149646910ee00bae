/*
 * Gives the paper trading records their equality, hash, text form and JSON conversion. Reading
 * goes through RecordReader and the jsonfield helpers, with dates passing through readDate;
 * writing mirrors it with the same keys and writeDate. The text forms are built by TextForm and
 * serve display, not parsing. Each record's fields are listed by hand in every one of its methods,
 * so a new field has to be added to all of them, or comparison, hash, text and JSON stop agreeing.
 */
#include "app/features/paper_trading/models/paper_trading_models.h"

#include <array>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "app/core/models/json_fields.h"
#include "app/core/models/record_reader.h"

namespace veltaro {

namespace {

// The position of each word must equal the value of its enumerator: settlementStatusWord indexes
// this array, and PendingSettlement::fromJson casts a found position back to the enum. "settled"
// is at 1, which is SettlementStatus::settled.
constexpr std::array<const char*, 3> kStatusWords = {"pending", "settled", "cancelled"};
// Used for reading only; writing takes its word from transactionTypeWord. The order must follow
// TransactionType, because the position found is cast to it.
constexpr std::array<const char*, 4> kTypeWords = {"buy", "sell", "dividend", "bonus"};

// A date field of `record`; a value that is no date (a malformed text) fails naming both.
DateTime readDate(const CloudJson& json, const char* record, const char* key) {
  const CloudJson* value = jsonfield::find(json, key);
  try {
    return PaperTradingTimestampConverter().fromJson(value != nullptr ? *value : CloudJson());
  } catch (const std::exception& e) {
    throw std::invalid_argument(std::string(record) + ": \"" + key + "\" must be a date-time (" +
                                e.what() + ")");
  }
}

// Uses the same converter as readDate, so both directions share one date format.
CloudJson writeDate(const DateTime& date) {
  return PaperTradingTimestampConverter().toJson(date);
}

std::size_t hashText(const std::string& s) {
  return std::hash<std::string>{}(s);
}
std::size_t hashInt(std::int64_t v) {
  return std::hash<std::int64_t>{}(v);
}

// Builds "Name(a: 1, b: 2)".
class TextForm {
 public:
  // Opens the bracket that str() closes. The field calls return the object itself, so a whole
  // record can be written as one chained expression on a temporary.
  explicit TextForm(const char* name) { out_ << name << "("; }
  // For values that valueText knows how to format. Text that is already in its final form, such as
  // an ISO date or an enum name, goes through raw instead.
  template <typename V>
  TextForm& field(const char* key, const V& value) {
    if (!first_) out_ << ", ";
    first_ = false;
    out_ << key << ": " << valueText(value);
    return *this;
  }
  TextForm& raw(const char* key, const std::string& text) {
    if (!first_) out_ << ", ";
    first_ = false;
    out_ << key << ": " << text;
    return *this;
  }
  // The closing bracket is added to the returned copy and not to the stream.
  std::string str() { return out_.str() + ")"; }

 private:
  std::ostringstream out_;
  // Keeps the separator away from the first field, so an empty form is "Name()".
  bool first_ = true;
};

// Puts the enum's name before the word, as in "TransactionType.buy"; the JSON carries the bare
// word.
std::string typeText(TransactionType type) {
  return "TransactionType." + transactionTypeWord(type);
}

}  // namespace

std::string settlementStatusWord(SettlementStatus status) {
  // There is no range check, so the status must be one of the three enumerators.
  return kStatusWords[static_cast<std::size_t>(status)];
}

// ----- PendingSettlement -----

bool PendingSettlement::operator==(const PendingSettlement& o) const {
  // Doubles are compared with sameReal because with plain == a record holding a NaN would differ
  // even from itself.
  return id == o.id && portfolioId == o.portfolioId && symbol == o.symbol &&
         stockName == o.stockName && type == o.type && sameReal(units, o.units) &&
         sameReal(price, o.price) && tradeDate == o.tradeDate &&
         settlementDate == o.settlementDate && status == o.status &&
         sameReal(brokerage, o.brokerage) && sameReal(sebonFee, o.sebonFee) &&
         sameReal(dpCharge, o.dpCharge) && sameReal(capitalGainsTax, o.capitalGainsTax) &&
         sameReal(totalFees, o.totalFees) && sameReal(netAmount, o.netAmount) &&
         sameReal(wacc, o.wacc);
}

// Equal records must have equal hashes, so this covers the fields that operator== compares, and
// hashReal has to treat as alike whatever sameReal does.
std::size_t PendingSettlement::hash() const {
  std::size_t seed = 0;
  // Looping over pointers avoids copying the four strings into the initializer list.
  for (const std::string* s : {&id, &portfolioId, &symbol, &stockName})
    hashCombine(seed, hashText(*s));
  hashCombine(seed, static_cast<std::size_t>(type));
  hashCombine(seed, hashReal(units));
  hashCombine(seed, hashReal(price));
  // Dates enter the hash as their microsecond count, so two moments within the same second can
  // still hash differently.
  hashCombine(seed, hashInt(tradeDate.microsecondsSinceEpoch));
  hashCombine(seed, hashInt(settlementDate.microsecondsSinceEpoch));
  hashCombine(seed, static_cast<std::size_t>(status));
  for (double v : {brokerage, sebonFee, dpCharge, capitalGainsTax, totalFees, netAmount, wacc}) {
    hashCombine(seed, hashReal(v));
  }
  return seed;
}

std::string PendingSettlement::toString() const {
  // The TextForm temporary lives until the end of the full expression, which keeps the chained
  // references valid; str() returns a string of its own.
  return TextForm("PendingSettlement")
      .field("id", id)
      .field("portfolioId", portfolioId)
      .field("symbol", symbol)
      .field("stockName", stockName)
      .raw("type", typeText(type))
      .field("units", units)
      .field("price", price)
      .raw("tradeDate", tradeDate.toIso8601())
      .raw("settlementDate", settlementDate.toIso8601())
      .raw("status", "SettlementStatus." + settlementStatusWord(status))
      .field("brokerage", brokerage)
      .field("sebonFee", sebonFee)
      .field("dpCharge", dpCharge)
      .field("capitalGainsTax", capitalGainsTax)
      .field("totalFees", totalFees)
      .field("netAmount", netAmount)
      .field("wacc", wacc)
      .str();
}

// Fills a default record key by key and lets exceptions pass to the caller, so a bad document
// never yields a half-filled settlement.
PendingSettlement PendingSettlement::fromJson(const CloudJson& json) {
  static constexpr const char* kRecord = "PendingSettlement";
  RecordReader reader(json, kRecord);
  PendingSettlement s;
  // The reader writes through these pointers straight into the record.
  reader.texts({{"id", &s.id}, {"portfolioId", &s.portfolioId}, {"symbol", &s.symbol}});
  // The stock name may be missing and then becomes empty, unlike the id, portfolio and symbol
  // above.
  s.stockName = reader.optionalText("stockName").value_or("");
  // word() gives the position of the text within kTypeWords, and the cast makes it a
  // TransactionType: "sell" is at 1.
  s.type = static_cast<TransactionType>(reader.word("type", reader.text("type"), kTypeWords));
  s.units = reader.real("units");
  s.price = reader.real("price");
  s.tradeDate = readDate(json, kRecord, "tradeDate");
  s.settlementDate = readDate(json, kRecord, "settlementDate");
  // Without a status the record keeps its default, pending. A status that is present must still be
  // one of kStatusWords.
  if (auto status = reader.optionalText("status")) {
    s.status = static_cast<SettlementStatus>(reader.word("status", *status, kStatusWords));
  }
  // The fees and amounts are taken as stored. Nothing here recomputes totalFees from its parts or
  // netAmount from units and price.
  s.brokerage = jsonfield::readReal(json, kRecord, "brokerage");
  s.sebonFee = jsonfield::readReal(json, kRecord, "sebonFee");
  s.dpCharge = jsonfield::readReal(json, kRecord, "dpCharge");
  s.capitalGainsTax = jsonfield::readReal(json, kRecord, "capitalGainsTax");
  s.totalFees = jsonfield::readReal(json, kRecord, "totalFees");
  s.netAmount = jsonfield::readReal(json, kRecord, "netAmount");
  s.wacc = jsonfield::readReal(json, kRecord, "wacc");
  return s;
}

// The enums are written as words, so their numeric values never reach the stored data. Renaming a
// key or a word here without changing fromJson would make existing documents unreadable or lose
// their values.
CloudJson PendingSettlement::toJson() const {
  return CloudJson{{"id", id},
                   {"portfolioId", portfolioId},
                   {"symbol", symbol},
                   {"stockName", stockName},
                   {"type", transactionTypeWord(type)},
                   {"units", units},
                   {"price", price},
                   {"tradeDate", writeDate(tradeDate)},
                   {"settlementDate", writeDate(settlementDate)},
                   {"status", settlementStatusWord(status)},
                   {"brokerage", brokerage},
                   {"sebonFee", sebonFee},
                   {"dpCharge", dpCharge},
                   {"capitalGainsTax", capitalGainsTax},
                   {"totalFees", totalFees},
                   {"netAmount", netAmount},
                   {"wacc", wacc}};
}

// ----- PaperTradingSummary -----

bool PaperTradingSummary::operator==(const PaperTradingSummary& o) const {
  // The two counts are integers and compare with ==; the amounts need sameReal for the NaN case.
  return sameReal(walletBalance, o.walletBalance) && sameReal(totalInvested, o.totalInvested) &&
         sameReal(currentWorth, o.currentWorth) && sameReal(totalPnL, o.totalPnL) &&
         sameReal(pnLPercentage, o.pnLPercentage) && sameReal(initialCapital, o.initialCapital) &&
         holdingsCount == o.holdingsCount && sameReal(todaysGain, o.todaysGain) &&
         sameReal(pendingBuyAmount, o.pendingBuyAmount) &&
         pendingSettlementsCount == o.pendingSettlementsCount &&
         sameReal(totalCollateral, o.totalCollateral) &&
         sameReal(utilizedCollateral, o.utilizedCollateral) &&
         sameReal(availableCollateral, o.availableCollateral);
}

// The values are combined in the order of the fields, with the two counts hashed as integers
// between the doubles.
std::size_t PaperTradingSummary::hash() const {
  std::size_t seed = 0;
  for (double v :
       {walletBalance, totalInvested, currentWorth, totalPnL, pnLPercentage, initialCapital}) {
    hashCombine(seed, hashReal(v));
  }
  hashCombine(seed, hashInt(holdingsCount));
  hashCombine(seed, hashReal(todaysGain));
  hashCombine(seed, hashReal(pendingBuyAmount));
  hashCombine(seed, hashInt(pendingSettlementsCount));
  for (double v : {totalCollateral, utilizedCollateral, availableCollateral}) {
    hashCombine(seed, hashReal(v));
  }
  return seed;
}

std::string PaperTradingSummary::toString() const {
  return TextForm("PaperTradingSummary")
      .field("walletBalance", walletBalance)
      .field("totalInvested", totalInvested)
      .field("currentWorth", currentWorth)
      .field("totalPnL", totalPnL)
      .field("pnLPercentage", pnLPercentage)
      .field("initialCapital", initialCapital)
      .field("holdingsCount", holdingsCount)
      .field("todaysGain", todaysGain)
      .field("pendingBuyAmount", pendingBuyAmount)
      .field("pendingSettlementsCount", pendingSettlementsCount)
      .field("totalCollateral", totalCollateral)
      .field("utilizedCollateral", utilizedCollateral)
      .field("availableCollateral", availableCollateral)
      .str();
}

// This record has no fromJson, so the conversion goes one way only.
CloudJson PaperTradingSummary::toJson() const {
  return CloudJson{{"walletBalance", walletBalance},
                   {"totalInvested", totalInvested},
                   {"currentWorth", currentWorth},
                   {"totalPnL", totalPnL},
                   {"pnLPercentage", pnLPercentage},
                   {"initialCapital", initialCapital},
                   {"holdingsCount", holdingsCount},
                   {"todaysGain", todaysGain},
                   {"pendingBuyAmount", pendingBuyAmount},
                   {"pendingSettlementsCount", pendingSettlementsCount},
                   {"totalCollateral", totalCollateral},
                   {"utilizedCollateral", utilizedCollateral},
                   {"availableCollateral", availableCollateral}};
}

// ----- LeaderboardEntry -----

bool LeaderboardEntry::operator==(const LeaderboardEntry& o) const {
  // updatedAt takes part, so two rows with the same figures but different update times are not
  // equal.
  return userId == o.userId && displayName == o.displayName &&
         sameReal(totalProfit, o.totalProfit) && sameReal(profitPercentage, o.profitPercentage) &&
         totalTrades == o.totalTrades && sameReal(initialCapital, o.initialCapital) &&
         sameReal(currentWorth, o.currentWorth) && updatedAt == o.updatedAt;
}

// Covers the same eight fields as operator==; a field hashed here but not compared there would let
// equal rows get different hashes.
std::size_t LeaderboardEntry::hash() const {
  std::size_t seed = 0;
  hashCombine(seed, hashText(userId));
  hashCombine(seed, hashText(displayName));
  hashCombine(seed, hashReal(totalProfit));
  hashCombine(seed, hashReal(profitPercentage));
  hashCombine(seed, hashInt(totalTrades));
  hashCombine(seed, hashReal(initialCapital));
  hashCombine(seed, hashReal(currentWorth));
  hashCombine(seed, hashInt(updatedAt.microsecondsSinceEpoch));
  return seed;
}

std::string LeaderboardEntry::toString() const {
  return TextForm("LeaderboardEntry")
      .field("userId", userId)
      .field("displayName", displayName)
      .field("totalProfit", totalProfit)
      .field("profitPercentage", profitPercentage)
      .field("totalTrades", totalTrades)
      .field("initialCapital", initialCapital)
      .field("currentWorth", currentWorth)
      .raw("updatedAt", updatedAt.toIso8601())
      .str();
}

// The two texts go through the reader and the figures through the jsonfield helpers; both are
// given the record's name, so an error can say where it came from.
LeaderboardEntry LeaderboardEntry::fromJson(const CloudJson& json) {
  static constexpr const char* kRecord = "LeaderboardEntry";
  RecordReader reader(json, kRecord);
  LeaderboardEntry e;
  reader.texts({{"userId", &e.userId}, {"displayName", &e.displayName}});
  e.totalProfit = jsonfield::readReal(json, kRecord, "totalProfit");
  e.profitPercentage = jsonfield::readReal(json, kRecord, "profitPercentage");
  e.totalTrades = jsonfield::readInt(json, kRecord, "totalTrades");
  // initialCapital, currentWorth and the profit figures are read independently, with no check that
  // they fit together.
  e.initialCapital = jsonfield::readReal(json, kRecord, "initialCapital");
  e.currentWorth = jsonfield::readReal(json, kRecord, "currentWorth");
  e.updatedAt = readDate(json, kRecord, "updatedAt");
  return e;
}

// The user's id is written into the row itself, since fromJson reads it from the JSON and has no
// other source for it.
CloudJson LeaderboardEntry::toJson() const {
  return CloudJson{{"userId", userId},
                   {"displayName", displayName},
                   {"totalProfit", totalProfit},
                   {"profitPercentage", profitPercentage},
                   {"totalTrades", totalTrades},
                   {"initialCapital", initialCapital},
                   {"currentWorth", currentWorth},
                   {"updatedAt", writeDate(updatedAt)}};
}

// ----- PaperWatchlistItem -----

bool PaperWatchlistItem::operator==(const PaperWatchlistItem& o) const {
  // The same symbol added at another time, or under another id, counts as a different item.
  return id == o.id && symbol == o.symbol && addedAt == o.addedAt;
}

std::size_t PaperWatchlistItem::hash() const {
  std::size_t seed = 0;
  hashCombine(seed, hashText(id));
  hashCombine(seed, hashText(symbol));
  // Uses the full microsecond value, in line with addedAt being part of the comparison.
  hashCombine(seed, hashInt(addedAt.microsecondsSinceEpoch));
  return seed;
}

// The date goes in through raw, as it is already ISO text.
std::string PaperWatchlistItem::toString() const {
  return TextForm("PaperWatchlistItem")
      .field("id", id)
      .field("symbol", symbol)
      .raw("addedAt", addedAt.toIso8601())
      .str();
}

PaperWatchlistItem PaperWatchlistItem::fromJson(const CloudJson& json) {
  static constexpr const char* kRecord = "PaperWatchlistItem";
  RecordReader reader(json, kRecord);
  PaperWatchlistItem w;
  reader.texts({{"id", &w.id}, {"symbol", &w.symbol}});
  // Read through readDate so that a malformed date is reported with "PaperWatchlistItem" and
  // "addedAt" in the message.
  w.addedAt = readDate(json, kRecord, "addedAt");
  return w;
}

// Writes exactly the three keys that fromJson reads.
CloudJson PaperWatchlistItem::toJson() const {
  return CloudJson{{"id", id}, {"symbol", symbol}, {"addedAt", writeDate(addedAt)}};
}

}  // namespace veltaro
