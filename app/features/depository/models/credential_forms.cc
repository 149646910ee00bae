#include "app/features/depository/models/credential_forms.h"

#include "app/core/utils/text.h"

namespace veltaro {

namespace {

// Byte offsets where each UTF-8 character starts.
std::vector<std::size_t> characterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

std::size_t characterCount(std::string_view text) {
  return characterStarts(text).size();
}

}  // namespace

std::string maskBoid(std::string_view text) {
  const auto starts = characterStarts(text);
  if (starts.size() < 4) return std::string(text);
  return "\u2022\u2022\u2022\u2022 " + std::string(text.substr(starts[starts.size() - 4]));
}

FieldError nicknameError(const std::string& text, const std::string& noun) {
  const std::string t = trimmed(text);
  if (t.empty()) return "Give this " + noun + " a name";
  if (characterCount(t) > 30) return std::string("Keep it under 30 characters");
  return std::nullopt;
}

FieldError requiredError(const std::string& text) {
  if (trimmed(text).empty()) return std::string("Required");
  return std::nullopt;
}

FieldError dpIdError(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return std::string("Required");
  bool five = t.size() == 5;
  for (char c : t) five = five && c >= '0' && c <= '9';
  if (!five) return std::string("DP ID is 5 digits");
  return std::nullopt;
}

FieldError boidError(const std::string& text, const std::string& emptyText) {
  if (trimmed(text).empty()) return emptyText;
  if (!BoidCredential::isValidBoid(text)) return std::string("Must be 16 digits starting with 130");
  return std::nullopt;
}

FieldError secretError(const std::string& text, const std::string& label, bool isEditing,
                       bool hasSaved) {
  if (!text.empty()) return std::nullopt;
  if (isEditing && hasSaved) return "Enter the new " + asciiLower(label) + " or cancel";
  return std::string("Required");
}

std::string secretInputLabel(const std::string& label, bool isEditing, bool hasSaved) {
  return isEditing && hasSaved ? "New " + label : label;
}

std::string digitsOnly(std::string_view text, std::size_t maxLength) {
  std::string out;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (maxLength != 0 && out.size() >= maxLength) break;
    out.push_back(c);
  }
  return out;
}

std::string limitLength(std::string_view text, std::size_t maxLength) {
  const auto starts = characterStarts(text);
  if (starts.size() <= maxLength) return std::string(text);
  return std::string(text.substr(0, starts[maxLength]));
}

std::string joinFriendly(const std::vector<std::string>& items) {
  if (items.empty()) return "";
  if (items.size() == 1) return items.front();
  std::string out;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += items[i];
  }
  return out + " and " + items.back();
}

std::vector<std::string> missingDraftFields(const MeroShareDraftInput& in) {
  std::vector<std::string> missing;
  if (trimmed(in.dpId).empty()) missing.emplace_back("DP ID");
  if (BoidCredential::normalize(in.boid).empty()) missing.emplace_back("BOID");
  if (trimmed(in.username).empty()) missing.emplace_back("username");
  if (in.password.empty()) missing.emplace_back("password");
  if (in.transactionPin.empty()) missing.emplace_back("Transaction PIN");
  if (in.crn.empty()) missing.emplace_back("CRN");
  return missing;
}

std::string missingDraftMessage(const std::vector<std::string>& missing) {
  return "Please add your " + joinFriendly(missing) + " first, then pick your bank.";
}

bool bankChosen(const std::optional<long long>& bankId,
                const std::optional<std::string>& bankName) {
  return bankId.has_value() || (bankName && !bankName->empty());
}

std::string bankRowTitle(const std::optional<long long>& bankId,
                         const std::optional<std::string>& bankName) {
  if (bankName && !bankName->empty()) return *bankName;
  if (bankId) return "Bank " + std::to_string(*bankId);
  return "Auto \u2014 first linked bank";
}

std::string bankRowSubtitle(const std::optional<long long>& bankId,
                            const std::optional<std::string>& bankName) {
  return bankChosen(bankId, bankName) ? "Tap to change" : "Tap to pick a specific bank";
}

CredentialFields meroShareEditFields(const MeroShareEdit& e) {
  CredentialFields f;
  f["label"] = trimmed(e.label);
  f["dpId"] = trimmed(e.dpId);
  f["username"] = trimmed(e.username);
  f["boid"] = BoidCredential::normalize(e.boid);
  f["bankId"] = e.bankId ? std::to_string(*e.bankId) : "";
  f["bankName"] = e.bankName.value_or("");
  if (e.password) f["password"] = *e.password;
  if (e.transactionPin) f["transactionPin"] = *e.transactionPin;
  if (e.crn) f["crn"] = trimmed(*e.crn);
  return f;
}

std::string extractCallableMessage(const std::string& errorText) {
  const std::string lower = asciiLower(errorText);
  std::size_t from = 0;
  while (true) {
    const auto at = lower.find("message: ", from);
    if (at == std::string::npos) break;
    const std::size_t start = at + 9;
    std::size_t end = start;
    while (end < errorText.size() && errorText[end] != ',' && errorText[end] != ')') ++end;
    if (end > start) return trimmed(std::string_view(errorText).substr(start, end - start));
    from = at + 1;
  }
  return shortenedText(errorText, 200);
}

std::string shortenedText(const std::string& text, std::size_t maxCharacters) {
  const auto starts = characterStarts(text);
  if (starts.size() <= maxCharacters) return text;
  return text.substr(0, starts[maxCharacters]) + "\u2026";
}

}  // namespace veltaro
