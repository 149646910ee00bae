#pragma once

// The saved logins of the depository vault: one record per login, kept on this device only.
// A record's stored form is a JSON object whose keys come in a fixed order; the index of a
// user's logins is a JSON array of `CredentialIndexEntry` objects in the order they were added.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

enum class CredentialType { boid, meroShare, tms };

// "boid", "mero_share", "tms".
std::string credentialTypeWire(CredentialType type);
// The kind whose wire text equals `text` exactly; throws std::invalid_argument
// "Unknown credential type: <text>" otherwise.
CredentialType credentialTypeFromWire(const std::string& text);

// Field values as the add and edit sheets hand them over.
using CredentialFields = std::map<std::string, std::string>;

class StoredCredential {
 public:
  virtual ~StoredCredential() = default;

  std::string credId;
  std::string label;
  DateTime createdAt;
  DateTime updatedAt;

  virtual CredentialType type() const = 0;
  // The stored form, keys in their fixed order.
  virtual nlohmann::ordered_json toJson() const = 0;
  // The one line a list shows under the label; never shows a secret.
  virtual std::string maskedSubtitle() const = 0;
  // A copy with the named fields of `fields` replaced (unknown names ignored; "label" too).
  virtual std::shared_ptr<StoredCredential> withFields(const CredentialFields& fields) const = 0;

  // Reads a stored form; throws std::invalid_argument when a required key is missing or of
  // the wrong type, a date does not parse or the kind is unknown.
  static std::shared_ptr<StoredCredential> fromJson(const nlohmann::json& json);
  // A new record of `type` built from `fields` (a missing key gives the empty text).
  static std::shared_ptr<StoredCredential> create(CredentialType type, std::string credId,
                                                  std::string label, DateTime now,
                                                  const CredentialFields& fields);

 protected:
  nlohmann::ordered_json baseJson() const;
};

class BoidCredential final : public StoredCredential {
 public:
  std::string boid;

  CredentialType type() const override { return CredentialType::boid; }
  nlohmann::ordered_json toJson() const override;
  std::string maskedSubtitle() const override;
  std::shared_ptr<StoredCredential> withFields(const CredentialFields& fields) const override;

  // Removes every run of white space anywhere in the text.
  static std::string normalize(std::string_view text);
  // Exactly 16 digits beginning with "130", once white space is removed.
  static bool isValidBoid(std::string_view text);
};

class MeroShareCredential final : public StoredCredential {
 public:
  std::string dpId;
  std::string username;
  std::string password;
  std::string transactionPin;
  std::string crn;
  std::string boid;
  std::optional<long long> bankId;
  std::optional<std::string> bankName;

  CredentialType type() const override { return CredentialType::meroShare; }
  nlohmann::ordered_json toJson() const override;
  std::string maskedSubtitle() const override;
  std::shared_ptr<StoredCredential> withFields(const CredentialFields& fields) const override;

  // The fields an application needs that are empty, in the order the apply sheet names them.
  std::vector<std::string> missingApplyFields() const;
};

class TmsCredential final : public StoredCredential {
 public:
  std::string tmsUrl;
  std::string username;
  std::string password;

  CredentialType type() const override { return CredentialType::tms; }
  nlohmann::ordered_json toJson() const override;
  std::string maskedSubtitle() const override;
  std::shared_ptr<StoredCredential> withFields(const CredentialFields& fields) const override;
};

struct CredentialIndexEntry {
  std::string credId;
  CredentialType type = CredentialType::boid;
  std::string label;
  DateTime createdAt;

  bool operator==(const CredentialIndexEntry&) const = default;
  nlohmann::ordered_json toJson() const;
  // Throws std::invalid_argument on a bad entry.
  static CredentialIndexEntry fromJson(const nlohmann::json& json);
};

// The index's stored text: a JSON array without added white space.
std::string encodeCredentialIndex(const std::vector<CredentialIndexEntry>& entries);
// Throws on text that is not an array of valid entries.
std::vector<CredentialIndexEntry> decodeCredentialIndex(const std::string& text);

}  // namespace veltaro
