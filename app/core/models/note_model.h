#pragma once

// One trade note: a title and a free text about one stock, active or completed. A document of
// `users/{uid}/notes`, stored under the field names below (the id is the document's name).

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/utils/timestamp_converters.h"

namespace veltaro {

struct NoteModel {
  std::string id;
  std::string stockSymbol;
  std::string stockName;
  std::string title;
  std::string description;
  bool isCompleted = false;
  DateTime createdAt;
  DateTime updatedAt;

  // A new note with a fresh version-4 UUID, created and updated at `now`.
  static NoteModel create(std::string stockSymbol, std::string stockName, std::string title,
                          std::string description, bool isCompleted,
                          DateTime now = DateTime::now());

  bool operator==(const NoteModel&) const = default;
  std::size_t hash() const;
  std::string toString() const;
  nlohmann::json toJson() const;
  // Throws std::exception for a date it cannot read.
  static NoteModel fromJson(const std::string& id, const nlohmann::json& json);
};

}  // namespace veltaro
