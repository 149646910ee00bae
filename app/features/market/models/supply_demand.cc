/*
 * Turns the decoded JSON of two backend replies into plain structs and back. The supply/demand
 * half is strict: readSupplyDemandReply checks the envelope first (object, "success", "data"),
 * then readList hands each element to SupplyDemandItem::fromJson, and one value of the wrong kind
 * throws and rejects the whole reply. The news half is lenient: CompanyNewsItem::fromJson goes
 * through anyText and keeps what it finds. The display helpers work on the stored texts without
 * changing them.
 */
#include "app/features/market/models/supply_demand.h"

#include <cctype>
#include <stdexcept>

#include "app/core/models/json_fields.h"
#include "app/features/stock/repositories/backend_values.h"

namespace veltaro {

namespace {

// Names the type in the strict readers' errors, so they are for SupplyDemandItem fields only;
// readList reports its own errors under the response's name.
constexpr const char* kItem = "SupplyDemandItem";

std::int64_t strictInteger(const nlohmann::json& json, const char* key) {
  const nlohmann::json* v = jsonfield::find(json, key);
  if (!v) return 0;
  if (!v->is_number_integer()) throw JsonConversionError(kItem, key, "expected an integer");
  return v->get<std::int64_t>();
}

std::string strictText(const nlohmann::json& json, const char* key) {
  const nlohmann::json* v = jsonfield::find(json, key);
  if (!v) return {};
  if (!v->is_string()) throw JsonConversionError(kItem, key, "expected a text");
  return v->get<std::string>();
}

// Keeps "no value" (nullopt) apart from an empty text, which displayDate and toJson rely on.
std::optional<std::string> anyText(const nlohmann::json& json, const char* key) {
  const nlohmann::json* v = jsonfield::find(json, key);
  if (!v) return std::nullopt;
  return BackendJson::asText(v);
}

// The name of a JSON value's type as the reply reader reports it.
std::string typeName(const nlohmann::json& v) {
  if (v.is_array()) return "List<dynamic>";
  if (v.is_string()) return "String";
  if (v.is_boolean()) return "bool";
  // The integer test must come before is_number, which is also true for integers: 42 gives "int"
  // and 4.2 gives "double".
  if (v.is_number_integer()) return "int";
  if (v.is_number()) return "double";
  if (v.is_null()) return "Null";
  return v.type_name();
}

// A missing list counts as empty. Items keep the order of the reply, and a single bad element
// throws, so the caller never gets a partly read list.
std::vector<SupplyDemandItem> readList(const nlohmann::json& data, const char* key) {
  std::vector<SupplyDemandItem> items;
  const nlohmann::json* list = jsonfield::find(data, key);
  if (!list) return items;
  if (!list->is_array()) throw JsonConversionError("SupplyDemandResponse", key, "expected a list");
  for (const auto& element : *list) {
    if (!element.is_object()) {
      throw JsonConversionError("SupplyDemandResponse", key, "expected a list of objects");
    }
    items.push_back(SupplyDemandItem::fromJson(element));
  }
  return items;
}

}  // namespace

SupplyDemandItem SupplyDemandItem::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw JsonConversionError(kItem, "", "expected an object");
  SupplyDemandItem item;
  item.symbol = strictText(json, "symbol");
  item.securityName = strictText(json, "securityName");
  item.totalQuantity = strictInteger(json, "totalQuantity");
  item.totalOrder = strictInteger(json, "totalOrder");
  (void)strictInteger(json, "securityId");  // checked, not kept
  return item;
}

// The ordered JSON type writes the keys in the order they are assigned here. "securityId" is not
// among them because fromJson does not keep it.
nlohmann::ordered_json SupplyDemandItem::toJson() const {
  nlohmann::ordered_json j;
  j["symbol"] = symbol;
  j["securityName"] = securityName;
  j["totalQuantity"] = totalQuantity;
  j["totalOrder"] = totalOrder;
  return j;
}

SupplyDemandResponse readSupplyDemandReply(const nlohmann::json& data) {
  if (!data.is_object()) {
    throw std::runtime_error("Unexpected response format: " + typeName(data));
  }
  // Only a boolean false stops the read. A missing "success", or one of another kind, falls
  // through to "data", so a reply of just {"data": {...}} is still read.
  auto success = data.find("success");
  if (success != data.end() && success->is_boolean() && !success->get<bool>()) {
    const nlohmann::json* error = jsonfield::find(data, "error");
    throw std::runtime_error(error ? BackendJson::asText(error)
                                   : std::string("Failed to fetch supply/demand data"));
  }
  const nlohmann::json* inner = jsonfield::find(data, "data");
  // A reply without "data" is an empty result, not an error: both lists come back empty.
  if (!inner) return {};
  if (!inner->is_object()) {
    throw JsonConversionError("SupplyDemandResponse", "data", "expected an object");
  }
  SupplyDemandResponse response;
  response.supplyList = readList(*inner, "supplyList");
  response.demandList = readList(*inner, "demandList");
  return response;
}

CompanyNewsItem CompanyNewsItem::fromJson(const nlohmann::json& json) {
  CompanyNewsItem item;
  // Anything that is not an object yields a blank item instead of throwing, unlike
  // SupplyDemandItem::fromJson.
  if (!json.is_object()) return item;
  item.headline = anyText(json, "headline").value_or("");
  item.body = anyText(json, "body");
  item.newsType = anyText(json, "newsType");
  item.newsSource = anyText(json, "newsSource");
  item.modifiedDate = anyText(json, "modifiedDate");
  item.submittedDate = anyText(json, "submittedDate");
  return item;
}

nlohmann::ordered_json CompanyNewsItem::toJson() const {
  // Absent fields are written as null rather than left out, so the output has the same six keys
  // for every item.
  auto opt = [](const std::optional<std::string>& v) {
    return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json j;
  j["headline"] = headline;
  j["body"] = opt(body);
  j["newsType"] = opt(newsType);
  j["newsSource"] = opt(newsSource);
  j["modifiedDate"] = opt(modifiedDate);
  j["submittedDate"] = opt(submittedDate);
  return j;
}

std::string CompanyNewsItem::displayDate() const {
  if (submittedDate && !submittedDate->empty()) return *submittedDate;
  // substr stops at the end of the text, so a shorter value is returned whole: 19 characters are
  // cut to 10, while 7 stay 7.
  if (modifiedDate && !modifiedDate->empty()) return modifiedDate->substr(0, 10);
  return {};
}

std::string CompanyNewsItem::plainBody() const {
  const std::string text = body.value_or("");
  // Tags become blanks.
  std::string untagged;
  untagged.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      // A '<' with no '>' after it is ordinary text and is kept, so "5 < 7" survives when no '>'
      // follows.
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        untagged.push_back(' ');
        // Jumps to the closing '>'; the loop's own increment then steps past it.
        i = close;
        continue;
      }
    }
    untagged.push_back(text[i]);
  }
  // Runs of white space become one blank; both ends are trimmed.
  std::string out;
  // A blank is only remembered here and written once another visible character follows. Leading
  // blanks are never remembered because out is still empty, and trailing ones are never written: "
  // a  b " becomes "a b".
  bool pendingBlank = false;
  for (char c : untagged) {
    // The cast matters for UTF-8 text: bytes above 127 can be negative as char, and isspace is
    // undefined for those.
    if (std::isspace(static_cast<unsigned char>(c))) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out.push_back(' ');
    pendingBlank = false;
    out.push_back(c);
  }
  return out;
}

}  // namespace veltaro
