#pragma once

// The rules of the vault's add and edit sheets: field checks, masks, the messages built from
// what is missing, and the fields an edit hands to the vault. No widget here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/features/auth/models/stored_credential.h"

namespace veltaro {

using FieldError = std::optional<std::string>;

// "•••• " and the last four characters; a text of fewer than four characters as it is.
std::string maskBoid(std::string_view text);

// The nickname of a login: "Give this <noun> a name" when blank, "Keep it under 30 characters"
// past 30 characters (both after trimming).
FieldError nicknameError(const std::string& text, const std::string& noun);
// "Required" when blank after trimming.
FieldError requiredError(const std::string& text);
// "Required", or "DP ID is 5 digits" unless exactly five digits after trimming.
FieldError dpIdError(const std::string& text);
// `emptyText` when blank, "Must be 16 digits starting with 130" when not a valid BOID.
FieldError boidError(const std::string& text, const std::string& emptyText);
// A secret typed into the vault: any non-empty text (not trimmed); empty gives
// "Enter the new <label in lower case> or cancel" when replacing a stored value, else "Required".
FieldError secretError(const std::string& text, const std::string& label, bool isEditing,
                       bool hasSaved);
// The label of a secret field in its input form: "New <label>" when replacing a stored value.
std::string secretInputLabel(const std::string& label, bool isEditing, bool hasSaved);

// Digits of `text` only, at most `maxLength` of them (0: no limit).
std::string digitsOnly(std::string_view text, std::size_t maxLength = 0);
// At most `maxLength` characters (UTF-8 aware).
std::string limitLength(std::string_view text, std::size_t maxLength);

// "a", "a and b", "a, b and c".
std::string joinFriendly(const std::vector<std::string>& items);

// What the bank picker needs of a login, as the MeroShare sheet has it while typing.
struct MeroShareDraftInput {
  std::string label;
  std::string dpId;
  std::string boid;
  std::string username;
  std::string password;  // the effective values: typed or stored
  std::string transactionPin;
  std::string crn;
};
// The empty items in the order "DP ID", "BOID", "username", "password", "Transaction PIN",
// "CRN" (emptiness only; formats are not checked).
std::vector<std::string> missingDraftFields(const MeroShareDraftInput& in);
// "Please add your <items> first, then pick your bank."
std::string missingDraftMessage(const std::vector<std::string>& missing);

// The bank row of the MeroShare sheet.
std::string bankRowTitle(const std::optional<long long>& bankId,
                         const std::optional<std::string>& bankName);
std::string bankRowSubtitle(const std::optional<long long>& bankId,
                            const std::optional<std::string>& bankName);
bool bankChosen(const std::optional<long long>& bankId, const std::optional<std::string>& bankName);

// The fields an edit of a MeroShare login hands to the vault: label, dpId, username, boid and the
// bank always (an automatic bank as empty texts); each secret only when it was replaced.
struct MeroShareEdit {
  std::string label;
  std::string dpId;
  std::string username;
  std::string boid;
  std::optional<long long> bankId;
  std::optional<std::string> bankName;
  std::optional<std::string> password;        // set only when replaced
  std::optional<std::string> transactionPin;  // set only when replaced
  std::optional<std::string> crn;             // set only when replaced
};
CredentialFields meroShareEditFields(const MeroShareEdit& edit);

// The message of a failed call as the bank picker and the apply sheet show it: what follows
// "message: " (any case) up to a comma or closing bracket, trimmed; else the whole text, cut to
// 200 characters and "…".
std::string extractCallableMessage(const std::string& errorText);
// The first `maxCharacters` characters and "…" when the text is longer; else the text.
std::string shortenedText(const std::string& text, std::size_t maxCharacters);

}  // namespace veltaro
