/*
 * Converts a stock, its order book and the book's single orders to and from JSON, and gives each a
 * text form, a hash and equality. StockModel and DepthOrder each have one field list, walked by
 * small visitors that read, write, print, hash or compare; the overload is chosen by the field's
 * C++ type. MarketDepth has no such list and handles its two order lists by hand. A stock reaches
 * it through the marketDepth field, and it calls DepthOrder for each element, so errors and hashes
 * build up from the innermost record.
 */
#include "app/features/stock/models/stock_model.h"

#include <functional>

#include "app/core/models/json_fields.h"
#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

namespace {

// These names label conversion errors and also start the hash of their record, so changing one
// changes the hashes.
constexpr const char* kStock = "StockModel";
constexpr const char* kDepth = "MarketDepth";
constexpr const char* kOrder = "DepthOrder";

// Dates and ordinary texts are both std::string, so the type alone cannot tell them apart. Only
// Reader acts on the kind; the other visitors accept it and pass it by.
enum class Kind { plain, date };

// Visits every field of one or more stocks in declaration order: f(key, kind, fields...).
template <typename F, typename... S>
void forEachField(F&& f, S&... s) {
  // A field added to StockModel needs a line here too, or it keeps its default on reading, is
  // missing from the JSON and text, and does not count for hash or equality.
  f("symbol", Kind::plain, s.symbol...);
  f("change", Kind::plain, s.change...);
  f("changePercent", Kind::plain, s.changePercent...);
  f("companyEmail", Kind::plain, s.companyEmail...);
  f("companyName", Kind::plain, s.companyName...);
  f("createdAt", Kind::date, s.createdAt...);
  f("highPrice", Kind::plain, s.highPrice...);
  f("id", Kind::plain, s.id...);
  f("instrumentType", Kind::plain, s.instrumentType...);
  f("lowPrice", Kind::plain, s.lowPrice...);
  f("ltp", Kind::plain, s.ltp...);
  f("marketDepth", Kind::plain, s.marketDepth...);
  f("totalBuyQty", Kind::plain, s.totalBuyQty...);
  f("totalSellQty", Kind::plain, s.totalSellQty...);
  f("openPrice", Kind::plain, s.openPrice...);
  f("previousClose", Kind::plain, s.previousClose...);
  f("regulatoryBody", Kind::plain, s.regulatoryBody...);
  f("sectorName", Kind::plain, s.sectorName...);
  f("sectorId", Kind::plain, s.sectorId...);
  f("subIndexId", Kind::plain, s.subIndexId...);
  f("securityName", Kind::plain, s.securityName...);
  f("status", Kind::plain, s.status...);
  f("totalTradeQuantity", Kind::plain, s.totalTradeQuantity...);
  f("totalTradeValue", Kind::plain, s.totalTradeValue...);
  f("updatedAt", Kind::date, s.updatedAt...);
  f("website", Kind::plain, s.website...);
  f("closePrice", Kind::plain, s.closePrice...);
  f("totalTrades", Kind::plain, s.totalTrades...);
  f("fiftyTwoWeekHigh", Kind::plain, s.fiftyTwoWeekHigh...);
  f("fiftyTwoWeekLow", Kind::plain, s.fiftyTwoWeekLow...);
  // Marked plain despite its name, so it is read as optional text and does not pass through the
  // timestamp converter.
  f("businessDate", Kind::plain, s.businessDate...);
  f("eps", Kind::plain, s.eps...);
  f("epsFiscalYear", Kind::plain, s.epsFiscalYear...);
  f("epsQuarter", Kind::plain, s.epsQuarter...);
  f("peRatio", Kind::plain, s.peRatio...);
  f("bookValue", Kind::plain, s.bookValue...);
  f("pbv", Kind::plain, s.pbv...);
  f("oneYearYield", Kind::plain, s.oneYearYield...);
  f("dividendPercent", Kind::plain, s.dividendPercent...);
  f("dividendFiscalYear", Kind::plain, s.dividendFiscalYear...);
  f("avg120Day", Kind::plain, s.avg120Day...);
  f("avg180Day", Kind::plain, s.avg180Day...);
  f("sharesOutstanding", Kind::plain, s.sharesOutstanding...);
  f("listedSharesMerolagani", Kind::plain, s.listedSharesMerolagani...);
  f("paidupValueMerolagani", Kind::plain, s.paidupValueMerolagani...);
  f("totalPaidupValueMerolagani", Kind::plain, s.totalPaidupValueMerolagani...);
  f("marketCapMerolagani", Kind::plain, s.marketCapMerolagani...);
  // Optional but of date kind, so after fromJson it holds a text even if the key was absent. Only
  // a stock built another way can have no value here and write null.
  f("financialDataUpdatedAt", Kind::date, s.financialDataUpdatedAt...);
  f("holdingListedDate", Kind::date, s.holdingListedDate...);
  f("holdingPublicShares", Kind::plain, s.holdingPublicShares...);
  f("holdingPublicSharePercent", Kind::plain, s.holdingPublicSharePercent...);
  f("holdingPromoterShares", Kind::plain, s.holdingPromoterShares...);
  f("holdingPromoterSharePercent", Kind::plain, s.holdingPromoterSharePercent...);
  f("holdingUnlockingDate", Kind::date, s.holdingUnlockingDate...);
}

template <typename F, typename... O>
void forEachOrderField(F&& f, O&... o) {
  // buy is a bool and isBuy an integer, so the two go through different strict readers and neither
  // is derived from the other.
  f("buy", Kind::plain, o.buy...);
  f("isBuy", Kind::plain, o.isBuy...);
  f("orderBookOrderPrice", Kind::plain, o.orderBookOrderPrice...);
  f("orderCount", Kind::plain, o.orderCount...);
  f("quantity", Kind::plain, o.quantity...);
  f("sell", Kind::plain, o.sell...);
  f("stockId", Kind::plain, o.stockId...);
}

// Strict reading of one field of the given kind.
struct Reader {
  // The visitor keeps references only, so the JSON must outlive the field pass. Fields are taken
  // by non-const reference, so one of a type without an overload, such as int, fails to compile
  // instead of being converted silently.
  const nlohmann::json& json;
  const char* record;

  void operator()(const char* key, Kind, double& v) const {
    v = jsonfield::readReal(json, record, key);
  }
  void operator()(const char* key, Kind, std::int64_t& v) const {
    v = jsonfield::readInt(json, record, key);
  }
  void operator()(const char* key, Kind, bool& v) const {
    v = jsonfield::readFlag(json, record, key);
  }
  void operator()(const char* key, Kind kind, std::string& v) const {
    v = kind == Kind::date ? readDate(key) : jsonfield::readText(json, record, key);
  }
  void operator()(const char* key, Kind, std::optional<double>& v) const {
    v = jsonfield::readOptReal(json, record, key);
  }
  void operator()(const char* key, Kind, std::optional<std::int64_t>& v) const {
    v = jsonfield::readOptInt(json, record, key);
  }
  void operator()(const char* key, Kind kind, std::optional<std::string>& v) const {
    // A date key reads as text even when absent: the empty text, not no value.
    if (kind == Kind::date) {
      v = readDate(key);
    } else {
      v = jsonfield::readOptText(json, record, key);
    }
  }
  void operator()(const char* key, Kind, MarketDepth& v) const {
    const auto* value = jsonfield::find(json, key);
    if (!value) {
      // An absent book becomes an empty one, while a present value of another kind, such as an
      // array, throws under the enclosing record's name and this key.
      v = MarketDepth();
    } else if (!value->is_object()) {
      throw JsonConversionError(record, key, std::string("got ") + value->type_name());
    } else {
      v = MarketDepth::fromJson(*value);
    }
  }

  std::string readDate(const char* key) const {
    const auto* value = jsonfield::find(json, key);
    // An absent key is handed to the converter as a JSON null, so absent and null dates give the
    // same result.
    return StockTimestampConverter{}.fromJson(value ? *value : nlohmann::json());
  }
};

// Overload resolution prefers the optional form to the general template, and the MarketDepth form
// to both, so each field finds its writer without a kind check.
struct Writer {
  nlohmann::ordered_json& json;

  template <typename T>
  void operator()(const char* key, Kind, const T& v) const {
    json[key] = v;
  }
  template <typename T>
  void operator()(const char* key, Kind, const std::optional<T>& v) const {
    json[key] = v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json();
  }
  void operator()(const char* key, Kind, const MarketDepth& v) const { json[key] = v.toJson(); }
};

// Appends to the caller's string; the caller writes the record name and the brackets around it.
struct TextWriter {
  std::string& out;
  bool first = true;

  template <typename T>
  void operator()(const char* key, Kind, const T& v) {
    sep(key);
    out += valueText(v);
  }
  void operator()(const char* key, Kind, const MarketDepth& v) {
    sep(key);
    out += v.toString();
  }
  void sep(const char* key) {
    // The separator goes before each field but the first: "symbol: " comes first, then ", change:
    // ", so no comma is left at the end.
    if (!first) out += ", ";
    first = false;
    out += key;
    out += ": ";
  }
};

struct Hasher {
  std::size_t& seed;

  void operator()(const char*, Kind, double v) const { hashCombine(seed, hashReal(v)); }
  void operator()(const char*, Kind, std::int64_t v) const {
    hashCombine(seed, std::hash<std::int64_t>{}(v));
  }
  void operator()(const char*, Kind, bool v) const { hashCombine(seed, std::hash<bool>{}(v)); }
  void operator()(const char*, Kind, const std::string& v) const {
    hashCombine(seed, std::hash<std::string>{}(v));
  }
  template <typename T>
  void operator()(const char* key, Kind kind, const std::optional<T>& v) const {
    // Presence is folded in before the value, so an empty optional and one holding 0 feed
    // different input: the first adds just false, the second true and then 0.
    hashCombine(seed, v.has_value());
    if (v) (*this)(key, kind, *v);
  }
  void operator()(const char*, Kind, const MarketDepth& v) const { hashCombine(seed, v.hash()); }
};

struct Equal {
  // Refers to the caller's flag because the visitor is passed as a temporary and is gone when the
  // result is read.
  bool& equal;

  // Being no template, this overload wins for doubles. Through the general one below, a NaN would
  // differ from itself and a stock holding one would not equal its own copy.
  void operator()(const char*, Kind, double a, double b) const { equal = equal && sameReal(a, b); }
  void operator()(const char*, Kind, const std::optional<double>& a,
                  const std::optional<double>& b) const {
    equal = equal && sameReal(a, b);
  }
  template <typename T>
  void operator()(const char*, Kind, const T& a, const T& b) const {
    // The order book is compared here too, by its defaulted operator, which compares the lists in
    // order with DepthOrder's own equality.
    equal = equal && a == b;
  }
};

}  // namespace

DepthOrder DepthOrder::fromJson(const nlohmann::json& json) {
  DepthOrder o;
  // No key is checked beforehand, unlike the symbol of a stock; what an absent key gives is left
  // to the field readers.
  forEachOrderField(Reader{json, kOrder}, o);
  return o;
}

nlohmann::ordered_json DepthOrder::toJson() const {
  auto json = nlohmann::ordered_json::object();
  forEachOrderField(Writer{json}, *this);
  return json;
}

std::string DepthOrder::toString() const {
  std::string out = "DepthOrder(";
  forEachOrderField(TextWriter{out}, *this);
  return out + ")";
}

std::size_t DepthOrder::hash() const {
  std::size_t seed = std::hash<std::string_view>{}(kOrder);
  forEachOrderField(Hasher{seed}, *this);
  return seed;
}

bool DepthOrder::operator==(const DepthOrder& other) const {
  bool equal = true;
  forEachOrderField(Equal{equal}, *this, other);
  return equal;
}

MarketDepth MarketDepth::fromJson(const nlohmann::json& json) {
  auto readList = [&](const char* key) {
    std::vector<DepthOrder> list;
    const auto* value = jsonfield::find(json, key);
    // An absent list counts as empty, so a book with only one side can be read.
    if (!value) return list;
    if (!value->is_array()) {
      throw JsonConversionError(kDepth, key, std::string("got ") + value->type_name());
    }
    list.reserve(value->size());
    for (const auto& element : *value) {
      if (!element.is_object()) {
        // One element that is not an object rejects the whole book; it is not skipped, since a
        // dropped level would go unnoticed.
        throw JsonConversionError(kDepth, key, "an element is not an object");
      }
      // A bad field inside an order throws under "DepthOrder" and its own key, not under
      // "MarketDepth".
      list.push_back(DepthOrder::fromJson(element));
    }
    return list;
  };
  // Separate statements fix the order, so if both lists are bad the buy side is the one reported.
  // As direct constructor arguments, either could be read first.
  auto buy = readList("buyMarketDepthList");
  auto sell = readList("sellMarketDepthList");
  return MarketDepth(std::move(buy), std::move(sell));
}

nlohmann::ordered_json MarketDepth::toJson() const {
  auto list = [](const std::vector<DepthOrder>& orders) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& o : orders) array.push_back(o.toJson());
    return array;
  };
  auto json = nlohmann::ordered_json::object();
  // Both keys are written even when a side is empty, as an empty array, which reads back as an
  // empty list.
  json["buyMarketDepthList"] = list(buy_);
  json["sellMarketDepthList"] = list(sell_);
  return json;
}

std::string MarketDepth::toString() const {
  auto list = [](const std::vector<DepthOrder>& orders) {
    std::string out = "[";
    for (std::size_t i = 0; i < orders.size(); ++i) {
      if (i) out += ", ";
      out += orders[i].toString();
    }
    return out + "]";
  };
  return "MarketDepth(buyMarketDepthList: " + list(buy_) + ", sellMarketDepthList: " + list(sell_) +
         ")";
}

std::size_t MarketDepth::hash() const {
  std::size_t seed = std::hash<std::string_view>{}(kDepth);
  for (const auto& o : buy_) hashCombine(seed, o.hash());
  // The size marks where one side ends. A single order on the buy side folds its hash, 1, 0; the
  // same order on the sell side folds 0, its hash, 1. Without the sizes both books would hash
  // alike.
  hashCombine(seed, buy_.size());
  for (const auto& o : sell_) hashCombine(seed, o.hash());
  hashCombine(seed, sell_.size());
  return seed;
}

StockModel StockModel::fromJson(const nlohmann::json& json) {
  // Tested before the field pass, so a stock without a symbol fails here whatever its other fields
  // hold. A later failure throws before the return, so the half-filled local never gets out.
  const auto* symbol = jsonfield::find(json, "symbol");
  if (!symbol || !symbol->is_string()) {
    throw JsonConversionError(kStock, "symbol", symbol ? "not a text" : "missing");
  }
  StockModel s;
  forEachField(Reader{json, kStock}, s);
  return s;
}

nlohmann::ordered_json StockModel::toJson() const {
  // The ordered JSON type keeps insertion order, which is what makes the keys follow the field
  // list.
  auto json = nlohmann::ordered_json::object();
  forEachField(Writer{json}, *this);
  return json;
}

std::string StockModel::toString() const {
  std::string out = "StockModel(";
  forEachField(TextWriter{out}, *this);
  return out + ")";
}

std::size_t StockModel::hash() const {
  std::size_t seed = std::hash<std::string_view>{}(kStock);
  forEachField(Hasher{seed}, *this);
  return seed;
}

bool StockModel::operator==(const StockModel& other) const {
  bool equal = true;
  // The visit runs through the whole list even after a mismatch, but once the flag is false the
  // remaining comparisons are short-circuited.
  forEachField(Equal{equal}, *this, other);
  return equal;
}

}  // namespace veltaro
