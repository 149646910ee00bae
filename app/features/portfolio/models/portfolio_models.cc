/*
 * Maps the portfolio records to and from cloud JSON and gives them equality, hashing and a text
 * form. Enumerations travel as words from the tables below, while field-list templates name each
 * record's members once and the macros build the comparisons from them. The JSON methods list
 * their keys separately, so a new field has to be added both to its list and to the JSON methods
 * that should carry it.
 */
#include "app/features/portfolio/models/portfolio_models.h"

#include <array>
#include <stdexcept>

#include "app/core/models/json_fields.h"
#include "app/core/models/record_reader.h"
#include "app/core/models/record_semantics.h"
#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// A word's position is its enumerator's numeric value, in both directions: "sell" is read as 1 and
// 1 is written as "sell". Reordering a table or its enumeration alone would change the meaning of
// stored records.
constexpr std::array<const char*, 4> kTypeWords = {"buy", "sell", "dividend", "bonus"};
constexpr std::array<const char*, 6> kSourceWords = {"secondaryBuy", "ipo",   "fpo",
                                                     "rights",       "bonus", "auction"};
constexpr std::array<const char*, 2> kPortfolioTypeWords = {"real", "paper"};

// A missing key reaches the converter as a null value, so absent and null dates are treated alike.
DateTime readDate(const CloudJson& json, const char* record, const char* key) {
  const CloudJson* value = jsonfield::find(json, key);
  return jsonfield::readNamed(record, key, [&] {
    return PortfolioTimestampConverter().fromJson(value != nullptr ? *value : CloudJson());
  });
}

// Uses the same converter as readDate, so a change of date format has to be made in one place for
// both.
CloudJson writeDate(const DateTime& date) {
  return PortfolioTimestampConverter().toJson(date);
}

// Each record names its fields once, in declaration order, for equality, hashing and the text
// form.
template <typename F, typename... R>
void transactionRecordFields(F&& f, R&... r) {
  // The pack expands to the same member of every record passed: one record gives f("id", a.id),
  // two give f("id", a.id, b.id). That lets one list serve hashing as well as comparison. A member
  // left out here is ignored by equality, hash and text together.
  f("id", r.id...);
  f("symbol", r.symbol...);
  f("portfolioId", r.portfolioId...);
  f("type", r.type...);
  f("units", r.units...);
  f("price", r.price...);
  f("date", r.date...);
  f("commission", r.commission...);
  f("reason", r.reason...);
  f("source", r.source...);
  f("cgtRate", r.cgtRate...);
  f("customWacc", r.customWacc...);
}

template <typename F, typename... R>
void portfolioRecordFields(F&& f, R&... r) {
  f("id", r.id...);
  f("name", r.name...);
  f("createdAt", r.createdAt...);
  f("isDefault", r.isDefault...);
  f("type", r.type...);
  f("virtualCapital", r.virtualCapital...);
  f("virtualBalance", r.virtualBalance...);
  f("colorValue", r.colorValue...);
}

template <typename F, typename... R>
void holdingRecordFields(F&& f, R&... r) {
  // Live figures such as lastTradedPrice and todaysGain are listed too, so two items that differ
  // only in price are unequal even though toJson writes the same for both.
  f("symbol", r.symbol...);
  f("name", r.name...);
  f("portfolioId", r.portfolioId...);
  f("currentUnits", r.currentUnits...);
  f("soldUnits", r.soldUnits...);
  f("investment", r.investment...);
  f("wacc", r.wacc...);
  f("soldValue", r.soldValue...);
  f("dividend", r.dividend...);
  f("totalCgt", r.totalCgt...);
  f("lastTradedPrice", r.lastTradedPrice...);
  f("change", r.change...);
  f("changePercentage", r.changePercentage...);
  f("currentValue", r.currentValue...);
  f("estimatedGainLoss", r.estimatedGainLoss...);
  f("todaysGain", r.todaysGain...);
  f("realGain", r.realGain...);
  f("unrealGainLoss", r.unrealGainLoss...);
  f("receivableAmount", r.receivableAmount...);
}

template <typename F, typename... R>
void summaryRecordFields(F&& f, R&... r) {
  f("currentUnits", r.currentUnits...);
  f("soldUnits", r.soldUnits...);
  f("investment", r.investment...);
  f("currentValue", r.currentValue...);
  f("soldValue", r.soldValue...);
  f("dividend", r.dividend...);
  f("estimatedGainLoss", r.estimatedGainLoss...);
  f("gainLossPercentage", r.gainLossPercentage...);
  f("todaysGain", r.todaysGain...);
  f("realGain", r.realGain...);
  f("unrealGainLoss", r.unrealGainLoss...);
  f("totalPnL", r.totalPnL...);
  f("receivableAmount", r.receivableAmount...);
}

// The field lists as callables, for the record helpers.
constexpr auto kTransactionFields = [](auto&& f, auto&... r) { transactionRecordFields(f, r...); };
// A function template cannot be handed over as a value, but a generic lambda can. `auto&` also
// binds to const records, so read-only comparisons work.
constexpr auto kPortfolioFields = [](auto&& f, auto&... r) { portfolioRecordFields(f, r...); };
constexpr auto kHoldingFields = [](auto&& f, auto&... r) { holdingRecordFields(f, r...); };
constexpr auto kSummaryFields = [](auto&& f, auto&... r) { summaryRecordFields(f, r...); };

}  // namespace

// Enumerations in a record's text form: "TransactionType.buy".
static std::string recordEnumText(TransactionType v) {
  // The prefix belongs to the text form alone; toJson writes the bare word.
  return "TransactionType." + transactionTypeWord(v);
}
static std::string recordEnumText(PortfolioType v) {
  return "PortfolioType." + portfolioTypeWord(v);
}
static std::string recordEnumText(TransactionSource v) {
  return "TransactionSource." + transactionSourceWord(v);
}

// Under plain == a NaN member would make a record unequal even to itself, hence the NaN-aware form
// for records full of doubles.
VELTARO_RECORD_NAN_AWARE_EQUALITY(StockTransaction, kTransactionFields)
VELTARO_RECORD_HASH_AND_TEXT(StockTransaction, kTransactionFields)

VELTARO_RECORD_NAN_AWARE_EQUALITY(Portfolio, kPortfolioFields)
VELTARO_RECORD_HASH_AND_TEXT(Portfolio, kPortfolioFields)
Color Portfolio::color() const {
  // The cast keeps the low 32 bits, so 4278230642 and its signed form -16736654 both give
  // 0xFF009E72.
  return Color::argb(static_cast<std::uint32_t>(colorValue));
}

VELTARO_RECORD_NAN_AWARE_EQUALITY(PortfolioItem, kHoldingFields)
VELTARO_RECORD_HASH_AND_TEXT(PortfolioItem, kHoldingFields)

VELTARO_RECORD_NAN_AWARE_EQUALITY(PortfolioSummary, kSummaryFields)
VELTARO_RECORD_HASH_AND_TEXT(PortfolioSummary, kSummaryFields)

std::string transactionTypeWord(TransactionType type) {
  // The index is not checked, so the value has to be a declared enumerator; the same holds for the
  // two functions below.
  return kTypeWords[static_cast<std::size_t>(type)];
}

std::string transactionSourceWord(TransactionSource source) {
  return kSourceWords[static_cast<std::size_t>(source)];
}

std::string portfolioTypeWord(PortfolioType type) {
  return kPortfolioTypeWords[static_cast<std::size_t>(type)];
}

StockTransaction StockTransaction::fromJson(const CloudJson& json) {
  static constexpr const char* kRecord = "StockTransaction";
  RecordReader reader(json, kRecord);
  StockTransaction t;
  reader.texts({{"id", &t.id}, {"symbol", &t.symbol}, {"portfolioId", &t.portfolioId}});
  // word() yields the position in the table, which is cast straight to the enumeration.
  t.type = static_cast<TransactionType>(reader.word("type", reader.text("type"), kTypeWords));
  t.units = reader.real("units");
  t.price = reader.real("price");
  t.date = readDate(json, kRecord, "date");
  t.commission = jsonfield::readReal(json, kRecord, "commission");
  t.reason = jsonfield::readText(json, kRecord, "reason");
  // Without a source the member stays empty, but a source that is present still has to go through
  // the word table.
  if (auto source = reader.optionalText("source")) {
    t.source = static_cast<TransactionSource>(reader.word("source", *source, kSourceWords));
  }
  // A record without a rate gets 7.5 percent, so a gain of 1000 is taxed 75. customWacc has no
  // such default: it stays empty, and HoldingEngine then uses the average cost.
  t.cgtRate = jsonfield::readOptReal(json, kRecord, "cgtRate").value_or(0.075);
  t.customWacc = jsonfield::readOptReal(json, kRecord, "customWacc");
  return t;
}

CloudJson StockTransaction::toJson() const {
  CloudJson out = CloudJson::object();
  out["id"] = id;
  out["symbol"] = symbol;
  out["portfolioId"] = portfolioId;
  out["type"] = transactionTypeWord(type);
  out["units"] = units;
  out["price"] = price;
  out["date"] = writeDate(date);
  out["commission"] = commission;
  out["reason"] = reason;
  // An empty source, like an empty customWacc below, is written as an explicit null, so each
  // transaction has the same set of keys.
  out["source"] = source ? CloudJson(transactionSourceWord(*source)) : CloudJson();
  out["cgtRate"] = cgtRate;
  out["customWacc"] = customWacc ? CloudJson(*customWacc) : CloudJson();
  return out;
}

Portfolio Portfolio::fromJson(const CloudJson& json) {
  static constexpr const char* kRecord = "Portfolio";
  RecordReader reader(json, kRecord);
  Portfolio p;
  reader.texts({{"id", &p.id}, {"name", &p.name}});
  p.createdAt = readDate(json, kRecord, "createdAt");
  p.isDefault = jsonfield::readFlag(json, kRecord, "isDefault");
  // When the key is absent, the type that a new Portfolio starts with is kept.
  if (auto type = reader.optionalText("type")) {
    p.type = static_cast<PortfolioType>(reader.word("type", *type, kPortfolioTypeWords));
  }
  p.virtualCapital = jsonfield::readReal(json, kRecord, "virtualCapital");
  p.virtualBalance = jsonfield::readReal(json, kRecord, "virtualBalance");
  // A record without a colour takes the shared default, so color() has a value to work from.
  p.colorValue =
      jsonfield::readOptInt(json, kRecord, "colorValue").value_or(kDefaultPortfolioColor);
  return p;
}

CloudJson Portfolio::toJson() const {
  CloudJson out = CloudJson::object();
  out["id"] = id;
  out["name"] = name;
  out["createdAt"] = writeDate(createdAt);
  out["isDefault"] = isDefault;
  out["type"] = portfolioTypeWord(type);
  out["virtualCapital"] = virtualCapital;
  out["virtualBalance"] = virtualBalance;
  out["colorValue"] = colorValue;
  return out;
}

PortfolioItem PortfolioItem::fromJson(const CloudJson& json) {
  static constexpr const char* kRecord = "PortfolioItem";
  RecordReader reader(json, kRecord);
  PortfolioItem h;
  reader.texts({{"symbol", &h.symbol}, {"name", &h.name}, {"portfolioId", &h.portfolioId}});
  // Binds the document and record name, leaving just the key to vary. Each key must match the
  // member it is assigned to, as nothing else ties the two together.
  auto real = [&](const char* key) { return jsonfield::readReal(json, kRecord, key); };
  h.currentUnits = real("currentUnits");
  h.soldUnits = real("soldUnits");
  h.investment = real("investment");
  h.wacc = real("wacc");
  h.soldValue = real("soldValue");
  h.dividend = real("dividend");
  h.totalCgt = real("totalCgt");
  h.lastTradedPrice = real("lastTradedPrice");
  h.change = real("change");
  h.changePercentage = real("changePercentage");
  h.currentValue = real("currentValue");
  h.estimatedGainLoss = real("estimatedGainLoss");
  h.todaysGain = real("todaysGain");
  h.realGain = real("realGain");
  h.unrealGainLoss = real("unrealGainLoss");
  h.receivableAmount = real("receivableAmount");
  return h;
}

// Writes the position itself and leaves out the price, the day's change and the figures that
// depend on them, although fromJson reads those when given. After a round trip through this output
// they have to be filled in again.
CloudJson PortfolioItem::toJson() const {
  CloudJson out = CloudJson::object();
  out["symbol"] = symbol;
  out["name"] = name;
  out["portfolioId"] = portfolioId;
  out["currentUnits"] = currentUnits;
  out["soldUnits"] = soldUnits;
  out["investment"] = investment;
  out["wacc"] = wacc;
  out["soldValue"] = soldValue;
  out["dividend"] = dividend;
  out["totalCgt"] = totalCgt;
  return out;
}

// Unlike PortfolioItem, this writes every field in the record's list, the market-dependent ones
// included.
CloudJson PortfolioSummary::toJson() const {
  CloudJson out = CloudJson::object();
  out["currentUnits"] = currentUnits;
  out["soldUnits"] = soldUnits;
  out["investment"] = investment;
  out["currentValue"] = currentValue;
  out["soldValue"] = soldValue;
  out["dividend"] = dividend;
  out["estimatedGainLoss"] = estimatedGainLoss;
  out["gainLossPercentage"] = gainLossPercentage;
  out["todaysGain"] = todaysGain;
  out["realGain"] = realGain;
  out["unrealGainLoss"] = unrealGainLoss;
  out["totalPnL"] = totalPnL;
  out["receivableAmount"] = receivableAmount;
  return out;
}

// Trims a copy for display; the stored name keeps its spaces.
std::string portfolioShownName(const std::string& name) {
  return trimmed(name);
}

std::string portfolioOwnerText(const std::string& name) {
  const std::string shown = portfolioShownName(name);
  // A blank name gives an empty text and not a lone "'s"; it also protects back(), which must not
  // be called on an empty string.
  if (shown.empty()) return shown;
  const char last = shown.back();
  // "Ram" becomes "Ram's" and "Stocks " becomes "Stocks'", since the trimmed name decides the
  // ending.
  return shown + (last == 's' || last == 'S' ? "'" : "'s");
}

}  // namespace veltaro
