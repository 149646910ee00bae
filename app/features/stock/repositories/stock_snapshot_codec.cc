/*
 * Turns backend JSON into stock and index models, and stock lists back into JSON. Live events
 * arrive as text and are walked by a streaming reader, while REST bodies arrive already parsed;
 * both end in the same field mapping, so alternative key names and fallbacks give the same record
 * on either path. The reader stores values by slot, and the slots come from running that mapping
 * once against an empty stock. The key list and slot table are built on first use and then stay
 * unchanged for the life of the process.
 */
#include "app/features/stock/repositories/stock_snapshot_codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/models/json_fields.h"
#include "app/core/state/worker_threads.h"
#include "app/features/stock/repositories/backend_values.h"
#include "app/features/stock/utils/market_index_utils.h"

namespace veltaro {

namespace {

using B = BackendJson;

// Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
// negative char values.
std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The first of `keys` that `find` gives a value for (a key with null counts as absent).
template <typename Find>
const nlohmann::json* firstFound(Find& find, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    if (const auto* v = find(key)) return v;
  }
  return nullptr;
}

// One backend stock object onto the record; `find(key)` gives the object's value of a key, or
// null when the key is absent or null.
template <typename Find>
StockModel mapStockFields(Find find) {
  auto first = [&find](std::initializer_list<std::string_view> keys) {
    return firstFound(find, keys);
  };
  StockModel s;
  s.symbol = upper(B::asText(first({"symbol"})));
  // The order of the names is their priority: an object with "perChange" 1.5 and "changePercent" 2
  // gives 1.5.
  s.changePercent = B::asDouble(first({"percentageChange", "perChange", "changePercent"}));
  s.companyName = B::asText(first({"companyName", "company"}));
  s.highPrice = B::asDouble(first({"highPrice", "high"}));
  s.id = B::asInt(first({"securityId", "id"}));
  s.instrumentType = B::asText(first({"instrumentType"}));
  s.lowPrice = B::asDouble(first({"lowPrice", "low"}));
  s.ltp = B::asDouble(first({"lastTradedPrice", "ltp"}));
  s.openPrice = B::asDouble(first({"openPrice", "open"}));
  s.previousClose = B::asDouble(first({"previousClose", "previousDayClose"}));
  // A "change" that is present wins even when it is 0; only an absent or null one is worked out
  // from the prices.
  if (const auto* change = first({"change"})) {
    s.change = B::asDouble(change);
  } else {
    // With ltp 105 and previousClose 100 the change is 5. Without a positive previous close it is
    // 0, since the subtraction would otherwise report the whole price as the change.
    s.change = s.previousClose > 0 ? s.ltp - s.previousClose : 0.0;
  }
  s.sectorName = B::asText(first({"sectorName", "sector"}));
  s.sectorId = B::asInt(first({"sectorId"}));
  s.subIndexId = B::asInt(first({"subIndexId"}));
  // 0 stands for no sub-index here, so the sector's name decides instead; sectorName must already
  // be filled.
  if (s.subIndexId == 0) s.subIndexId = subIndexIdFromSector(s.sectorName);
  s.securityName = B::asText(first({"securityName"}));
  s.status = B::asText(first({"status"}));
  s.totalTradeQuantity = B::asInt(first({"totalTradeQuantity", "quantity"}));
  s.totalTradeValue = B::asDouble(first({"totalTradeValue", "turnover"}));
  s.closePrice = B::asOptDouble(first({"closePrice", "close"}));
  s.totalTrades = B::asOptInt(first({"totalTrades", "transactions"}));
  s.fiftyTwoWeekHigh = B::asOptDouble(first({"fiftyTwoWeekHigh"}));
  s.fiftyTwoWeekLow = B::asOptDouble(first({"fiftyTwoWeekLow"}));
  // Of the later fields only the dividend is read: every stock list (REST, live events) comes
  // through here, and the highest-dividend list orders the list's rows by it, so without it
  // that list could never show a stock. The others stay empty.
  s.dividendPercent = B::asOptDouble(first({"dividendPercent"}));
  return s;
}

// Every key `mapStockFields` reads, learnt by mapping a stock that has none of them (each
// lookup then falls through to the next key), so a field added to the mapping is never dropped
// from the live stream.
const std::vector<std::string_view>& stockKeys() {
  // The views stay valid because they point at the string literals in the mapping. The learning
  // run sees only the lookups made when nothing is found: a key read only after another key was
  // present would be missed and get no slot.
  static const auto* const keys = [] {
    auto* list = new std::vector<std::string_view>();
    mapStockFields([list](std::string_view key) -> const nlohmann::json* {
      if (std::find(list->begin(), list->end(), key) == list->end()) list->push_back(key);
      return nullptr;
    });
    return list;
  }();
  return *keys;
}

// The key's position in `stockKeys()`, or -1 for a key the mapping never reads. The reader uses it
// both to store a value and to find it again.
int stockKeySlot(std::string_view key) {
  static const auto* const slots = [] {
    auto* map = new std::unordered_map<std::string_view, int>();
    const auto& keys = stockKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) map->emplace(keys[i], int(i));
    return map;
  }();
  const auto it = slots->find(key);
  return it == slots->end() ? -1 : it->second;
}

// Reads a live-stocks event as the parser walks it, keeping of each stock only the values of the
// keys mapped, so no document of the whole market is built. Gives what parsing the text and
// mapping its "stocks" list gives: the last "stocks" key of the top object counts, an element
// that is no object is left out, a value nested in a mapped key is kept whole.
class LiveStocksReader {
 public:
  using json = nlohmann::json;

  // None when the text had no "stocks" array, but an empty list when the array was there and
  // empty. The list is moved out, so call it once, after the parse.
  std::optional<std::vector<StockModel>> take() {
    if (!stocksArray_) return std::nullopt;
    return std::move(stocks_);
  }

  // Scalars of every type go through `value`, which files them by the innermost open container.
  // Returning true tells the parser to carry on.
  bool null() { return value(json()); }
  bool boolean(bool v) { return value(json(v)); }
  bool number_integer(json::number_integer_t v) { return value(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return value(json(v)); }
  bool string(json::string_t& v) { return value(json(std::move(v))); }
  bool binary(json::binary_t& v) { return value(json(json::binary_t(std::move(v)))); }
  bool start_object(std::size_t) { return open(true); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() { return close(); }

  bool key(json::string_t& k) {
    switch (boxes_.back()) {
      case Box::top:
        // Any other key of the top object clears the flag, so only the value right after "stocks"
        // is taken as the list.
        stocksKey_ = k == "stocks";
        break;
      case Box::stock:
        slot_ = stockKeySlot(k);
        break;
      case Box::nested:
        // Creates the entry, or finds it again for a repeated key, whose later value then replaces
        // the earlier one. The pointer is used by the very next value.
        nestedKey_ = &(*nested_.back())[k];
        break;
      case Box::stocks:
      case Box::other:
        break;
    }
    return true;
  }

  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    // Throwing takes malformed text out of `decodeLive` as an exception, so stocks read before the
    // error are never handed out as a full list.
    throw error;
  }

 private:
  // The kind of each open container. `nested` is anything inside a mapped key's value, `other`
  // anything whose content is ignored, including a root that is an array.
  enum class Box { top, stocks, stock, nested, other };

  bool open(bool object) {
    if (boxes_.empty()) {
      boxes_.push_back(object ? Box::top : Box::other);
      return true;
    }
    switch (boxes_.back()) {
      case Box::top:
        if (stocksKey_) {
          stocksKey_ = false;
          stocksArray_ = !object;
          // A repeated "stocks" key starts over: an array followed by an object under the same key
          // leaves no list at all.
          stocks_.clear();
          boxes_.push_back(object ? Box::other : Box::stocks);
        } else {
          boxes_.push_back(Box::other);
        }
        break;
      case Box::stocks:
        if (object) {
          // The slots are reused from stock to stock; without this reset a stock lacking a key
          // would take over the previous stock's value.
          for (auto& v : values_) v = nullptr;
          slot_ = -1;
        }
        boxes_.push_back(object ? Box::stock : Box::other);
        break;
      case Box::stock:
        if (slot_ >= 0) {
          nestedValue_ = object ? json::object() : json::array();
          nested_.assign(1, &nestedValue_);
          boxes_.push_back(Box::nested);
        } else {
          boxes_.push_back(Box::other);
        }
        break;
      case Box::nested:
        // The pointer to the new container stays good while it is open, because its parent
        // receives nothing more until it closes. In [[1],[2]] adding the second inner array may
        // move the first, whose pointer is already popped.
        nested_.push_back(place(object ? json::object() : json::array()));
        boxes_.push_back(Box::nested);
        break;
      case Box::other:
        // Ignored containers are still pushed, so that each closing bracket pops its own entry.
        boxes_.push_back(Box::other);
        break;
    }
    return true;
  }

  bool close() {
    const Box closed = boxes_.back();
    boxes_.pop_back();
    if (closed == Box::stock) {
      const auto& values = values_;
      // Maps the stock while its slots are still filled. A null slot reads as absent, so the
      // mapping falls through to the next name just as it does for a parsed object.
      stocks_.push_back(mapStockFields([&values](std::string_view key) -> const json* {
        const int slot = stockKeySlot(key);
        return slot >= 0 && !values[std::size_t(slot)].is_null() ? &values[std::size_t(slot)]
                                                                 : nullptr;
      }));
    } else if (closed == Box::nested) {
      nested_.pop_back();
      // An empty path means the outermost container of the mapped value has closed, so the whole
      // value moves into its slot.
      if (nested_.empty()) {
        values_[std::size_t(slot_)] = std::move(nestedValue_);
        slot_ = -1;
      }
    }
    return true;
  }

  bool value(json v) {
    if (boxes_.empty()) return true;
    switch (boxes_.back()) {
      case Box::top:
        // A scalar or null under "stocks" also overrides an array read earlier under that key.
        if (stocksKey_) {
          stocksKey_ = false;
          stocksArray_ = false;
          stocks_.clear();
        }
        break;
      case Box::stock:
        // A later duplicate key overwrites the slot, even with null. Values of unmapped keys are
        // dropped here.
        if (slot_ >= 0) values_[std::size_t(slot_)] = std::move(v);
        slot_ = -1;
        break;
      case Box::nested:
        place(std::move(v));
        break;
      case Box::stocks:
      case Box::other:
        break;
    }
    return true;
  }

  // Puts a value into the innermost nested container: after its key in an object, at the end of
  // an array.
  json* place(json v) {
    json& into = *nested_.back();
    if (into.is_array()) {
      into.push_back(std::move(v));
      return &into.back();
    }
    *nestedKey_ = std::move(v);
    return nestedKey_;
  }

  // The open containers, innermost last; empty before the root opens, and still empty when the
  // root is a bare scalar.
  std::vector<Box> boxes_;
  bool stocksKey_ = false;
  bool stocksArray_ = false;
  std::vector<StockModel> stocks_;
  // One value for each key of `stockKeys()`, in the same order; null means absent.
  std::vector<json> values_ = std::vector<json>(stockKeys().size());
  // The slot of the key just read, or -1. It survives a nested value, since keys inside that value
  // set `nestedKey_` instead.
  int slot_ = -1;
  json nestedValue_;
  // The path of open containers inside `nestedValue_`, innermost last. These point into this
  // reader's own member.
  std::vector<json*> nested_;
  json* nestedKey_ = nullptr;
};

std::vector<StockModel> mapStocks(const nlohmann::json& list) {
  std::vector<StockModel> out;
  out.reserve(list.size());
  for (const auto& element : list) {
    if (element.is_object()) out.push_back(mapBackendStock(element));
  }
  return out;
}

MarketIndexModel mapIndexCommon(const nlohmann::json& map, const char* type) {
  MarketIndexModel m;
  m.id = B::asInt(B::firstOf(map, {"id"}));
  m.index = B::asText(B::firstOf(map, {"index"}));
  m.type = type;
  // Derived from the name just read, so `index` must be set first.
  m.key = slugifyIndexName(m.index);
  m.change = B::asDouble(B::firstOf(map, {"change"}));
  m.perChange = B::asDouble(B::firstOf(map, {"perChange", "percentageChange"}));
  m.high = B::asDouble(B::firstOf(map, {"high"}));
  m.low = B::asDouble(B::firstOf(map, {"low"}));
  m.previousClose = B::asDouble(B::firstOf(map, {"previousClose"}));
  m.generatedTime = B::asText(B::firstOf(map, {"generatedTime"}));
  m.turnover = B::asDouble(B::firstOf(map, {"turnover"}));
  m.volume = B::asDouble(B::firstOf(map, {"volume", "quantity"}));
  m.transactions = B::asDouble(B::firstOf(map, {"transactions"}));
  return m;
}

}  // namespace

std::vector<StockModel> StockSnapshotCodec::decodeRest(const nlohmann::json& body) {
  const auto* stocks = jsonfield::find(body, "stocks");
  // A missing or non-array "stocks" gives the same empty list as an empty array; `decodeLive`
  // answers none in that case.
  if (!stocks || !stocks->is_array()) return {};
  return mapStocks(*stocks);
}

std::optional<std::vector<StockModel>> StockSnapshotCodec::decodeLive(std::string_view text) {
  noteJsonWork();
  LiveStocksReader reader;
  nlohmann::json::sax_parse(text, &reader);
  return reader.take();
}

nlohmann::ordered_json StockSnapshotCodec::encodeCache(const std::vector<StockModel>& stocks) {
  auto list = nlohmann::ordered_json::array();
  // The JSON type has no reserve of its own, so the underlying array is reached to avoid regrowing
  // it for a large market.
  list.get_ref<nlohmann::ordered_json::array_t&>().reserve(stocks.size());
  for (const auto& s : stocks) list.push_back(s.toJson());
  return list;
}

StockModel mapBackendStock(const nlohmann::json& map) {
  return mapStockFields([&map](std::string_view key) { return jsonfield::find(map, key); });
}

MarketIndexModel mapBackendTopIndex(const nlohmann::json& map) {
  MarketIndexModel m = mapIndexCommon(map, "index");
  // "close" serves both as the current value, with "currentValue" as the alternative name, and as
  // the close below.
  m.currentValue = B::asDouble(B::firstOf(map, {"close", "currentValue"}));
  m.open = B::asDouble(B::firstOf(map, {"open"}));
  m.close = B::asDouble(B::firstOf(map, {"close"}));
  m.fiftyTwoWeekHigh = B::asDouble(B::firstOf(map, {"fiftyTwoWeekHigh"}));
  m.fiftyTwoWeekLow = B::asDouble(B::firstOf(map, {"fiftyTwoWeekLow"}));
  return m;
}

MarketIndexModel mapBackendSector(const nlohmann::json& map) {
  MarketIndexModel m = mapIndexCommon(map, "sector");
  m.currentValue = B::asDouble(B::firstOf(map, {"currentValue"}));
  return m;
}

// Trims, uppercases, and turns each run of other characters into one underscore: " Hotels &
// Tourism " gives "HOTELS_TOURISM". Trimming comes first so that outer spaces leave no underscore,
// but closing punctuation does: "Index (A)" gives "INDEX_A_". An empty or blank name gives an
// empty key.
std::string slugifyIndexName(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) {
    name.remove_prefix(1);
  }
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) {
    name.remove_suffix(1);
  }
  std::string out;
  bool inRun = false;
  for (char ch : name) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) {
      out += c;
      inRun = false;
    } else if (!inRun) {
      out += '_';
      inRun = true;
    }
  }
  return out;
}

}  // namespace veltaro
