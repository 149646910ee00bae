#include "app/core/models/note_model.h"

#include <functional>

#include "app/core/models/json_fields.h"
#include "app/core/utils/uuid.h"

namespace veltaro {

namespace {

constexpr const char* kNote = "NoteModel";

DateTime readDate(const nlohmann::json& json, const char* key) {
  const nlohmann::json* value = jsonfield::find(json, key);
  if (!value) return DateTime::now();
  return jsonfield::readNamed(kNote, key,
                              [&] { return NoteTimestampConverter().fromJson(*value); });
}

}  // namespace

NoteModel NoteModel::create(std::string stockSymbol, std::string stockName, std::string title,
                            std::string description, bool isCompleted, DateTime now) {
  return NoteModel{uuidV4(),
                   std::move(stockSymbol),
                   std::move(stockName),
                   std::move(title),
                   std::move(description),
                   isCompleted,
                   now,
                   now};
}

std::size_t NoteModel::hash() const {
  std::hash<std::string> text;
  std::size_t seed = text(kNote);
  hashCombine(seed, text(id));
  hashCombine(seed, text(stockSymbol));
  hashCombine(seed, text(stockName));
  hashCombine(seed, text(title));
  hashCombine(seed, text(description));
  hashCombine(seed, isCompleted ? 1 : 0);
  hashCombine(seed, std::hash<std::int64_t>{}(createdAt.microsecondsSinceEpoch));
  hashCombine(seed, std::hash<std::int64_t>{}(updatedAt.microsecondsSinceEpoch));
  return seed;
}

std::string NoteModel::toString() const {
  return "NoteModel(id: " + id + ", stockSymbol: " + stockSymbol + ", stockName: " + stockName +
         ", title: " + title + ", description: " + description +
         ", isCompleted: " + valueText(isCompleted) + ", createdAt: " + createdAt.toIso8601() +
         ", updatedAt: " + updatedAt.toIso8601() + ")";
}

nlohmann::json NoteModel::toJson() const {
  NoteTimestampConverter dates;
  return {{"stockSymbol", stockSymbol},
          {"stockName", stockName},
          {"title", title},
          {"description", description},
          {"isCompleted", isCompleted},
          {"createdAt", dates.toJson(createdAt)},
          {"updatedAt", dates.toJson(updatedAt)}};
}

NoteModel NoteModel::fromJson(const std::string& id, const nlohmann::json& json) {
  NoteModel n;
  n.id = id;
  n.stockSymbol = jsonfield::readText(json, kNote, "stockSymbol");
  n.stockName = jsonfield::readText(json, kNote, "stockName");
  n.title = jsonfield::readText(json, kNote, "title");
  n.description = jsonfield::readText(json, kNote, "description");
  n.isCompleted = jsonfield::readFlag(json, kNote, "isCompleted");
  n.createdAt = readDate(json, "createdAt");
  n.updatedAt = readDate(json, "updatedAt");
  return n;
}

}  // namespace veltaro
