/*
 * Keeps the checklist's ticks as an ordered list of key and boolean pairs, and works out counts
 * and completion from the sub-step entries alone. Toggling edits the sub-step keys first and the
 * step's own id last, since the id records their state.
 */
#include "app/features/journey/models/journey_step.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace veltaro {

bool JourneyProgress::ticked(const std::string& key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return v;
  }
  return false;
}

void JourneyProgress::set(const std::string& key, bool value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  entries_.emplace_back(key, value);
}

bool JourneyProgress::complete(const JourneyStep& step) const {
  // A step without sub-steps counts as complete, since 0 equals 0.
  return tickedTasks(step) == static_cast<int>(step.subSteps.size());
}

int JourneyProgress::tickedTasks(const JourneyStep& step) const {
  int n = 0;
  for (std::size_t i = 0; i < step.subSteps.size(); ++i) n += ticked(step.subStepKey(i)) ? 1 : 0;
  return n;
}

int JourneyProgress::completedSteps(const std::vector<JourneyStep>& steps) const {
  int n = 0;
  for (const JourneyStep& s : steps) n += complete(s) ? 1 : 0;
  return n;
}

void JourneyProgress::toggleTask(const JourneyStep& step, std::size_t index) {
  // The flip must be stored before complete is asked: with two of three ticked, ticking the third
  // is what makes the step's id true.
  const std::string key = step.subStepKey(index);
  set(key, !ticked(key));
  set(step.id, complete(step));
}

void JourneyProgress::toggleStep(const JourneyStep& step) {
  // Fixed before the loop, because each set changes what complete would answer; one of three
  // ticked gives true, so all three end ticked.
  const bool value = !complete(step);
  for (std::size_t i = 0; i < step.subSteps.size(); ++i) set(step.subStepKey(i), value);
  set(step.id, value);
}

std::string JourneyProgress::toJson() const {
  // Written member by member so that the order of the keys is kept.
  std::string out = "{";
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) out += ",";
    out += nlohmann::json(entries_[i].first).dump() + ":" + (entries_[i].second ? "true" : "false");
  }
  return out + "}";
}

JourneyProgress JourneyProgress::fromJson(const std::string& text) {
  if (text.empty()) return {};
  // Read in document order: an ordered JSON object keeps its members as written.
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {};
  std::vector<std::pair<std::string, bool>> entries;
  for (const auto& [key, value] : json.items()) {
    // A key stays in the list even when its value is not a boolean; a number such as 1 is read as
    // false.
    entries.emplace_back(key, value.is_boolean() && value.get<bool>());
  }
  return JourneyProgress(std::move(entries));
}

int journeyPercent(int completed, int total) {
  if (total <= 0) return 0;
  return static_cast<int>(std::round(completed * 100.0 / total));
}

}  // namespace veltaro
