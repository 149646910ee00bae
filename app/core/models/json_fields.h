#pragma once

// Helpers shared by the records of several features: strict readers of one JSON field, the
// NaN-aware real comparison, hashing and the text form of values.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veltaro {

// A record could not be read from its JSON form: a value of the wrong kind under `key`.
class JsonConversionError : public std::runtime_error {
 public:
  JsonConversionError(std::string record, std::string key, const std::string& detail = {});
  const std::string& record() const { return record_; }
  const std::string& key() const { return key_; }

 private:
  std::string record_;
  std::string key_;
};

namespace jsonfield {

// The value under `key`, or nullptr when the key is absent or holds null.
const nlohmann::json* find(const nlohmann::json& object, std::string_view key);

// JSON number to a 64-bit integer, dropping the fraction toward zero (clamped to the range).
std::int64_t truncateToInt(const nlohmann::json& number);

// Strict readers: null or absent gives the default; a wrong kind throws JsonConversionError.
double readReal(const nlohmann::json& object, const char* record, const char* key);
std::int64_t readInt(const nlohmann::json& object, const char* record, const char* key);
std::string readText(const nlohmann::json& object, const char* record, const char* key);
bool readFlag(const nlohmann::json& object, const char* record, const char* key);
std::optional<double> readOptReal(const nlohmann::json& object, const char* record,
                                  const char* key);
std::optional<std::int64_t> readOptInt(const nlohmann::json& object, const char* record,
                                       const char* key);
std::optional<std::string> readOptText(const nlohmann::json& object, const char* record,
                                       const char* key);

// Runs `read`, a reader of the field `key` of `record`; a failure of any other kind leaves as a
// JsonConversionError naming the record and the key and carrying the failure's message.
template <typename Read>
auto readNamed(const char* record, const char* key, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const JsonConversionError&) {
    throw;
  } catch (const std::exception& e) {
    throw JsonConversionError(record, key, e.what());
  }
}

}  // namespace jsonfield

// Two reals match when they are equal or have the same bits (a NaN matches a NaN).
bool sameReal(double a, double b);
bool sameReal(const std::optional<double>& a, const std::optional<double>& b);

// Folds `value` into `seed`.
void hashCombine(std::size_t& seed, std::size_t value);
std::size_t hashReal(double v);

// Text form of one value inside a record's text form: reals in their shortest exact form with a
// ".0" for whole numbers, texts as they are, no value as "null".
std::string valueText(double v);
std::string valueText(std::int64_t v);
std::string valueText(const std::string& v);
std::string valueText(bool v);
std::string valueText(const std::optional<double>& v);
std::string valueText(const std::optional<std::int64_t>& v);
std::string valueText(const std::optional<std::string>& v);

}  // namespace veltaro
