#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace veltaro {

// Reads the fields of one record's JSON object. Every failure throws std::invalid_argument
// naming the record and the key ("UserModel: \"uid\" must be text").
class RecordReader {
 public:
  // Fails unless `json` is an object.
  RecordReader(const nlohmann::json& json, const char* record);

  // The value under `key`, or null when the key is absent or holds null.
  const nlohmann::json* find(const char* key) const;
  // The text under `key`; absent, null or another kind fails.
  std::string text(const char* key) const;
  // Each of the required texts into its field.
  void texts(std::initializer_list<std::pair<const char*, std::string*>> fields) const;
  // The text under `key`, none when absent or null; another kind fails.
  std::optional<std::string> optionalText(const char* key) const;
  // The number (whole or real) under `key`; absent, null or another kind fails.
  double real(const char* key) const;
  // The position of `value`, read from `key`, in `words`; an unknown word fails.
  template <std::size_t N>
  std::size_t word(const char* key, const std::string& value,
                   const std::array<const char*, N>& words) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (value == words[i]) return i;
    }
    fail(key, "one of the known values");
  }
  [[noreturn]] void fail(const char* key, const char* expected) const;

 private:
  const nlohmann::json& json_;
  const char* record_;
};

}  // namespace veltaro
