// The first-steps checklist: its built-in content and the rules of its progress.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltaro {

struct JourneyContentBlock {
  std::optional<std::string> heading;
  std::string text;  // may hold line breaks
};

struct JourneySubStep {
  std::string title;
  std::vector<JourneyContentBlock> blocks;
};

struct JourneyStep {
  std::string id;  // "step_1" .. "step_6"
  std::string title;
  std::string subtitle;
  std::vector<JourneySubStep> subSteps;
  std::optional<std::string> finalNote;

  // The progress key of a sub-step: the id, "_sub_" and its index (step_2_sub_2).
  std::string subStepKey(std::size_t index) const { return id + "_sub_" + std::to_string(index); }
};

// The six built-in steps, in order.
const std::vector<JourneyStep>& journeySteps();

// What is ticked: sub-step keys (and each step's id, written for the record and never read),
// in the order the keys were first set. A missing key counts as not ticked.
class JourneyProgress {
 public:
  JourneyProgress() = default;
  explicit JourneyProgress(std::vector<std::pair<std::string, bool>> entries)
      : entries_(std::move(entries)) {}

  bool ticked(const std::string& key) const;
  void set(const std::string& key, bool value);
  const std::vector<std::pair<std::string, bool>>& entries() const { return entries_; }
  bool operator==(const JourneyProgress&) const = default;

  // Every sub-step of the step is ticked.
  bool complete(const JourneyStep& step) const;
  int tickedTasks(const JourneyStep& step) const;
  // The complete steps of `steps`.
  int completedSteps(const std::vector<JourneyStep>& steps) const;

  // Flips one task and records whether its step is now complete.
  void toggleTask(const JourneyStep& step, std::size_t index);
  // Ticks every task of an incomplete step, or clears a complete one.
  void toggleStep(const JourneyStep& step);

  // The stored form: one JSON object of key to true/false, in order. Reading gives no progress
  // for anything but a JSON object, and true only for a JSON true.
  std::string toJson() const;
  static JourneyProgress fromJson(const std::string& text);

 private:
  std::vector<std::pair<std::string, bool>> entries_;
};

// The share of complete steps in percent, rounded half away from zero (1 of 6 gives 17).
int journeyPercent(int completed, int total);

}  // namespace veltaro
