#pragma once

// The discover row's cards: plain questions that one analysis tool each answers, chosen once per
// row from a fixed pool by a seed taken from the clock.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltaro {

struct DiscoverCard {
  const char* title;         // the tool's title in the catalogue; also the card's identity
  const char* question;      // the large line
  const char* summary;       // the small line
  bool lead;                 // may come first
  const char* analyticsKey;  // the tool's id as reported, or null when it has none
  bool operator==(const DiscoverCard& other) const;
};

// The twelve cards in pool order.
const std::array<DiscoverCard, 12>& discoverCards();

// Whether the catalogue holds a card's tool; a card without its tool never shows.
using DiscoverToolLookup = std::function<bool(const DiscoverCard&)>;

// The cards to show: a lead card chosen by the seed first, then the pool from the seed's
// position on, skipping cards already taken, up to `count`. A negative seed counts as its
// magnitude. Without `hasTool` every card's tool counts as present.
std::vector<DiscoverCard> discoverCardsFor(int count, std::int64_t seed,
                                           const DiscoverToolLookup& hasTool = nullptr);

// The remote setting "discover_card_count" kept within 1 to 12 (8 when unset).
int clampDiscoverCardCount(std::optional<std::int64_t> configured);

// Reports each card shown at most once in a row's life.
class DiscoverShownLog {
 public:
  // True the first time `title` is reported.
  bool markShown(const std::string& title);

 private:
  std::vector<std::string> shown_;
};

}  // namespace veltaro
