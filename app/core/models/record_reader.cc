#include "app/core/models/record_reader.h"

#include <stdexcept>

namespace veltaro {

RecordReader::RecordReader(const nlohmann::json& json, const char* record)
    : json_(json), record_(record) {
  if (!json.is_object()) throw std::invalid_argument(std::string(record) + ": not an object");
}

const nlohmann::json* RecordReader::find(const char* key) const {
  auto it = json_.find(key);
  return it == json_.end() || it->is_null() ? nullptr : &*it;
}

std::string RecordReader::text(const char* key) const {
  const nlohmann::json* v = find(key);
  if (v == nullptr || !v->is_string()) fail(key, "text");
  return v->get<std::string>();
}

void RecordReader::texts(std::initializer_list<std::pair<const char*, std::string*>> fields) const {
  for (const auto& [key, field] : fields) *field = text(key);
}

std::optional<std::string> RecordReader::optionalText(const char* key) const {
  const nlohmann::json* v = find(key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) fail(key, "text or null");
  return v->get<std::string>();
}

double RecordReader::real(const char* key) const {
  const nlohmann::json* v = find(key);
  if (v == nullptr || !v->is_number()) fail(key, "a number");
  return v->get<double>();
}

void RecordReader::fail(const char* key, const char* expected) const {
  throw std::invalid_argument(std::string(record_) + ": \"" + key + "\" must be " + expected);
}

}  // namespace veltaro
