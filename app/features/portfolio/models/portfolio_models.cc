#include "app/features/portfolio/models/portfolio_models.h"

#include <array>
#include <stdexcept>

#include "app/core/models/json_fields.h"
#include "app/core/models/record_reader.h"

namespace veltaro {

namespace {

constexpr std::array<const char*, 4> kTypeWords = {"buy", "sell", "dividend", "bonus"};
constexpr std::array<const char*, 6> kSourceWords = {"secondaryBuy", "ipo",   "fpo",
                                                     "rights",       "bonus", "auction"};
constexpr std::array<const char*, 2> kPortfolioTypeWords = {"real", "paper"};

DateTime readDate(const CloudJson& json, const char* key) {
  const CloudJson* value = jsonfield::find(json, key);
  return PortfolioTimestampConverter().fromJson(value != nullptr ? *value : CloudJson());
}

CloudJson writeDate(const DateTime& date) {
  return PortfolioTimestampConverter().toJson(date);
}

}  // namespace

std::string transactionTypeWord(TransactionType type) {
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
  t.type = static_cast<TransactionType>(reader.word("type", reader.text("type"), kTypeWords));
  t.units = reader.real("units");
  t.price = reader.real("price");
  t.date = readDate(json, "date");
  t.commission = jsonfield::readReal(json, kRecord, "commission");
  t.reason = jsonfield::readText(json, kRecord, "reason");
  if (auto source = reader.optionalText("source")) {
    t.source = static_cast<TransactionSource>(reader.word("source", *source, kSourceWords));
  }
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
  p.createdAt = readDate(json, "createdAt");
  p.isDefault = jsonfield::readFlag(json, kRecord, "isDefault");
  if (auto type = reader.optionalText("type")) {
    p.type = static_cast<PortfolioType>(reader.word("type", *type, kPortfolioTypeWords));
  }
  p.virtualCapital = jsonfield::readReal(json, kRecord, "virtualCapital");
  p.virtualBalance = jsonfield::readReal(json, kRecord, "virtualBalance");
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

}  // namespace veltaro
