#pragma once

// What the card of one swing row says and draws: accent, icon, title, subtitle, the levels and
// band of its price map and two or three fact chips; and the label, title and icon of every
// setup. Icons are Lucide icon names.

#include <optional>
#include <string>
#include <vector>

#include "app/features/swing/models/swing_scan.h"

namespace veltaro {

// The short label (chips, filters, pulse), the longer title and the icon of a setup.
std::string swingSetupLabel(SwingSetup setup);
std::string swingSetupTitle(SwingSetup setup);
std::string swingSetupIcon(SwingSetup setup);
std::string swingSectionLabel(SwingSection section);
std::string swingSectionIcon(SwingSection section);

struct SwingCardFact {
  std::string icon;
  std::string text;
  SwingTone tone = SwingTone::secondary;
  bool operator==(const SwingCardFact&) const = default;
};

struct SwingMapLevel {
  double price = 0;
  std::string label;
  SwingTone tone = SwingTone::brand;
  bool dashed = false;
  bool emphasised = false;
  bool operator==(const SwingMapLevel&) const = default;
};

struct SwingMapBand {
  double low = 0;
  double high = 0;
  SwingTone tone = SwingTone::brand;
  std::string label;
  double strength = 1;
  bool operator==(const SwingMapBand&) const = default;
};

struct SwingCardSpec {
  SwingTone tone = SwingTone::brand;
  std::string icon;
  std::string title;
  std::string subtitle;
  std::vector<SwingMapLevel> levels;
  std::vector<SwingMapBand> bands;
  std::vector<SwingCardFact> facts;

  static SwingCardSpec of(const SwingRow& row, SwingSide side = SwingSide::both,
                          SwingBreakType type = SwingBreakType::all,
                          double strongZoneDeparturePct = 10);
};

// The trend's word and icon ("Rising", "Falling", "Unsettled", "Sideways", "Unknown").
SwingCardFact swingTrendFact(SwingTrend trend);
// Zone strength by status: fresh 1.0, mitigated 0.62, broken 0.35, unknown 0.8.
double swingZoneStrength(SwingZoneStatus status);

}  // namespace veltaro
