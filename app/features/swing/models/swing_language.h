#pragma once

// The swing tool's plain-English words: the one-sentence "why" of a list row, the sentence of one
// move, how well a range has been tested, and the counting word. Fixed English, no state.

#include <cstdint>
#include <string>

#include "app/features/swing/models/swing_models.h"

namespace veltaro {

struct SwingLanguage {
  static std::string whyLine(const SwingRow& row, SwingSide side = SwingSide::both,
                             SwingBreakType type = SwingBreakType::all);
  // Sentence case, without a closing full stop.
  static std::string eventLine(const SwingEvent& event);
  static std::string rangeHoldWord(const SwingRange& range);
  // "once", "twice", "3 times".
  static std::string times(std::int64_t count);
  // The setup's own sentence, used when a row lacks the object its sentence is about.
  static std::string fallback(SwingSetup setup);
  // The longer explanation of the learn sheet.
  static std::string explanation(SwingSetup setup);
};

}  // namespace veltaro
