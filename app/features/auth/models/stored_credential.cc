#include "app/features/auth/models/stored_credential.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "app/core/utils/text.h"

namespace veltaro {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

const Json& required(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string())
    throw std::invalid_argument(std::string("Missing or mistyped credential key: ") + key);
  return *it;
}

std::string requiredText(const Json& json, const char* key) {
  return required(json, key).get<std::string>();
}

DateTime requiredDate(const Json& json, const char* key) {
  return readStoredInstant(requiredText(json, key));
}

// A missing or null key reads as absent; any other non-text value is a bad record.
std::optional<std::string> optionalText(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("Mistyped credential key: ") + key);
  return it->get<std::string>();
}

// The whole text as a decimal integer, or none.
std::optional<long long> parseDecimal(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string field(const CredentialFields& fields, const char* key) {
  auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second;
}

void replaceIfGiven(const CredentialFields& fields, const char* key, std::string& target) {
  auto it = fields.find(key);
  if (it != fields.end()) target = it->second;
}

// Characters counted as the text's code points, so a bullet stands for one typed character.
std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n =
        std::min(utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string lastFour(const std::vector<std::string>& chars) {
  std::string out;
  for (std::size_t i = chars.size() - 4; i < chars.size(); ++i) out += chars[i];
  return out;
}

}  // namespace

std::string credentialTypeWire(CredentialType type) {
  switch (type) {
    case CredentialType::boid:
      return "boid";
    case CredentialType::meroShare:
      return "mero_share";
    case CredentialType::tms:
      return "tms";
  }
  return "boid";
}

CredentialType credentialTypeFromWire(const std::string& text) {
  if (text == "boid") return CredentialType::boid;
  if (text == "mero_share") return CredentialType::meroShare;
  if (text == "tms") return CredentialType::tms;
  throw std::invalid_argument("Unknown credential type: " + text);
}

OrderedJson StoredCredential::baseJson() const {
  OrderedJson j;
  j["credId"] = credId;
  j["type"] = credentialTypeWire(type());
  j["label"] = label;
  j["createdAt"] = storedInstantText(createdAt);
  j["updatedAt"] = storedInstantText(updatedAt);
  return j;
}

std::shared_ptr<StoredCredential> StoredCredential::fromJson(const Json& json) {
  if (!json.is_object()) throw std::invalid_argument("A credential must be a JSON object");
  const CredentialType type = credentialTypeFromWire(requiredText(json, "type"));
  std::shared_ptr<StoredCredential> record;
  switch (type) {
    case CredentialType::boid: {
      auto r = std::make_shared<BoidCredential>();
      r->boid = requiredText(json, "boid");
      record = r;
      break;
    }
    case CredentialType::meroShare: {
      auto r = std::make_shared<MeroShareCredential>();
      r->dpId = requiredText(json, "dpId");
      r->username = requiredText(json, "username");
      r->password = requiredText(json, "password");
      r->transactionPin = requiredText(json, "transactionPin");
      r->crn = requiredText(json, "crn");
      r->boid = optionalText(json, "boid").value_or("");
      if (auto it = json.find("bankId"); it != json.end()) {
        if (it->is_number_integer())
          r->bankId = it->get<long long>();
        else if (it->is_string() && !it->get<std::string>().empty())
          r->bankId = parseDecimal(it->get<std::string>());
      }
      r->bankName = optionalText(json, "bankName");
      record = r;
      break;
    }
    case CredentialType::tms: {
      auto r = std::make_shared<TmsCredential>();
      r->tmsUrl = requiredText(json, "tmsUrl");
      r->username = requiredText(json, "username");
      r->password = requiredText(json, "password");
      record = r;
      break;
    }
  }
  record->credId = requiredText(json, "credId");
  record->label = requiredText(json, "label");
  record->createdAt = requiredDate(json, "createdAt");
  record->updatedAt = requiredDate(json, "updatedAt");
  return record;
}

std::shared_ptr<StoredCredential> StoredCredential::create(CredentialType type, std::string credId,
                                                           std::string label, DateTime now,
                                                           const CredentialFields& fields) {
  std::shared_ptr<StoredCredential> record;
  switch (type) {
    case CredentialType::boid: {
      auto r = std::make_shared<BoidCredential>();
      r->boid = field(fields, "boid");
      record = r;
      break;
    }
    case CredentialType::meroShare: {
      auto r = std::make_shared<MeroShareCredential>();
      r->dpId = field(fields, "dpId");
      r->username = field(fields, "username");
      r->password = field(fields, "password");
      r->transactionPin = field(fields, "transactionPin");
      r->crn = field(fields, "crn");
      r->boid = field(fields, "boid");
      if (auto it = fields.find("bankId"); it != fields.end() && !it->second.empty())
        r->bankId = parseDecimal(it->second);
      if (auto it = fields.find("bankName"); it != fields.end()) r->bankName = it->second;
      record = r;
      break;
    }
    case CredentialType::tms: {
      auto r = std::make_shared<TmsCredential>();
      r->tmsUrl = field(fields, "tmsUrl");
      r->username = field(fields, "username");
      r->password = field(fields, "password");
      record = r;
      break;
    }
  }
  record->credId = std::move(credId);
  record->label = std::move(label);
  record->createdAt = now;
  record->updatedAt = now;
  return record;
}

OrderedJson BoidCredential::toJson() const {
  OrderedJson j = baseJson();
  j["boid"] = boid;
  return j;
}

std::string BoidCredential::maskedSubtitle() const {
  const auto chars = characters(boid);
  if (chars.size() < 4) return boid;
  std::string out;
  for (std::size_t i = 0; i + 4 < chars.size(); ++i) out += "\u2022";
  return out + lastFour(chars);
}

std::shared_ptr<StoredCredential> BoidCredential::withFields(const CredentialFields& f) const {
  auto r = std::make_shared<BoidCredential>(*this);
  replaceIfGiven(f, "label", r->label);
  replaceIfGiven(f, "boid", r->boid);
  return r;
}

std::string BoidCredential::normalize(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

bool BoidCredential::isValidBoid(std::string_view text) {
  const std::string n = normalize(text);
  if (n.size() != 16 || n.compare(0, 3, "130") != 0) return false;
  for (char c : n)
    if (c < '0' || c > '9') return false;
  return true;
}

OrderedJson MeroShareCredential::toJson() const {
  OrderedJson j = baseJson();
  j["dpId"] = dpId;
  j["username"] = username;
  j["password"] = password;
  j["transactionPin"] = transactionPin;
  j["crn"] = crn;
  j["boid"] = boid;
  if (bankId) j["bankId"] = *bankId;
  if (bankName) j["bankName"] = *bankName;
  return j;
}

std::string MeroShareCredential::maskedSubtitle() const {
  std::string out = "DP " + dpId + " \u00B7 " + username;
  const auto chars = characters(boid);
  if (chars.size() >= 4) out += " \u00B7 BOID \u2026" + lastFour(chars);
  if (bankName && !bankName->empty()) out += " \u00B7 " + *bankName;
  return out;
}

std::shared_ptr<StoredCredential> MeroShareCredential::withFields(const CredentialFields& f) const {
  auto r = std::make_shared<MeroShareCredential>(*this);
  replaceIfGiven(f, "label", r->label);
  replaceIfGiven(f, "dpId", r->dpId);
  replaceIfGiven(f, "username", r->username);
  replaceIfGiven(f, "password", r->password);
  replaceIfGiven(f, "transactionPin", r->transactionPin);
  replaceIfGiven(f, "crn", r->crn);
  replaceIfGiven(f, "boid", r->boid);
  if (auto it = f.find("bankId"); it != f.end()) r->bankId = parseDecimal(it->second);
  if (auto it = f.find("bankName"); it != f.end()) r->bankName = it->second;
  return r;
}

std::vector<std::string> MeroShareCredential::missingApplyFields() const {
  std::vector<std::string> missing;
  if (trimmed(dpId).empty()) missing.emplace_back("DP ID");
  if (trimmed(boid).empty()) missing.emplace_back("BOID");
  if (trimmed(username).empty()) missing.emplace_back("username");
  if (password.empty()) missing.emplace_back("password");
  if (transactionPin.empty()) missing.emplace_back("Transaction PIN");
  if (crn.empty()) missing.emplace_back("CRN");
  return missing;
}

OrderedJson TmsCredential::toJson() const {
  OrderedJson j = baseJson();
  j["tmsUrl"] = tmsUrl;
  j["username"] = username;
  j["password"] = password;
  return j;
}

std::string TmsCredential::maskedSubtitle() const {
  return tmsUrl + " \u00B7 " + username;
}

std::shared_ptr<StoredCredential> TmsCredential::withFields(const CredentialFields& f) const {
  auto r = std::make_shared<TmsCredential>(*this);
  replaceIfGiven(f, "label", r->label);
  replaceIfGiven(f, "tmsUrl", r->tmsUrl);
  replaceIfGiven(f, "username", r->username);
  replaceIfGiven(f, "password", r->password);
  return r;
}

OrderedJson CredentialIndexEntry::toJson() const {
  OrderedJson j;
  j["credId"] = credId;
  j["type"] = credentialTypeWire(type);
  j["label"] = label;
  j["createdAt"] = storedInstantText(createdAt);
  return j;
}

CredentialIndexEntry CredentialIndexEntry::fromJson(const Json& json) {
  if (!json.is_object()) throw std::invalid_argument("An index entry must be a JSON object");
  CredentialIndexEntry e;
  e.credId = requiredText(json, "credId");
  e.label = requiredText(json, "label");
  auto type = json.find("type");
  if (type == json.end() || !type->is_string())
    throw std::invalid_argument("Missing or mistyped credential key: type");
  e.type = credentialTypeFromWire(type->get<std::string>());
  e.createdAt = requiredDate(json, "createdAt");
  return e;
}

std::string encodeCredentialIndex(const std::vector<CredentialIndexEntry>& entries) {
  OrderedJson array = OrderedJson::array();
  for (const auto& e : entries) array.push_back(e.toJson());
  return array.dump();
}

std::vector<CredentialIndexEntry> decodeCredentialIndex(const std::string& text) {
  const Json json = Json::parse(text);
  if (!json.is_array()) throw std::invalid_argument("The credentials index is not a JSON array");
  std::vector<CredentialIndexEntry> entries;
  for (const auto& item : json) entries.push_back(CredentialIndexEntry::fromJson(item));
  return entries;
}

}  // namespace veltaro
