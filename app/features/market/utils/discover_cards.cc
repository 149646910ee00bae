/*
 * Holds the fixed table of discover cards and picks a selection that depends only on the count,
 * the seed and the tool lookup, so equal inputs give equal cards. A lead card comes first and the
 * rest follow in table order from a start the seed sets. DiscoverShownLog separately remembers
 * which titles have been shown.
 */
#include "app/features/market/utils/discover_cards.h"

#include <algorithm>
#include <cstring>

namespace veltaro {

bool DiscoverCard::operator==(const DiscoverCard& other) const {
  // Compares the text and not the pointer. The title is a card's identity, so two cards sharing
  // one would count as the same card and discoverCardsFor would leave the second out.
  return std::strcmp(title, other.title) == 0;
}

const std::array<DiscoverCard, 12>& discoverCards() {
  // The table's order is the order in which discoverCardsFor walks the cards, so moving an entry
  // changes what a given seed yields.
  static const std::array<DiscoverCard, 12> cards{{
      {"Broker Dominance", "Who controls this stock?",
       "See if buyers or sellers are winning today.", true, "broker_dominance"},
      {"Broker Activity", "Who is trading right now?",
       "See which brokers are busy and what they buy.", false, nullptr},
      {"RSI Filter", "Which stocks look cheap?", "Find beaten down stocks before they bounce back.",
       true, "rsi_filter"},
      {"Accumulation Distribution", "Is money coming in or going out?",
       "See the quiet buying and selling behind the price.", false, nullptr},
      {"Price & Volume", "Is this move for real?",
       "Heavy buying may last. Light buying often fades.", true, "price_volume_analysis"},
      {"Trending Stocks", "What is everyone watching?", "See where the crowd is going today.",
       false, nullptr},
      {"Support & Resistance", "Where will it stop falling?",
       "See the levels a stock keeps bouncing off.", true, "support_resistance_levels"},
      {"Broker Focus", "What does your broker buy?", "See the stocks they keep coming back to.",
       false, nullptr},
      {"Candlestick Pattern", "What is the chart saying?",
       "We read the chart for you and show what it means.", true, "candlestick_pattern"},
      {"Strong Trend", "Which stocks are really climbing?",
       "Find steady climbers, not one day jumps.", true, "strong_trend"},
      {"Top Brokers", "Who moved the most money?", "See the biggest brokers of the day.", false,
       nullptr},
      {"Fundamental Scanner", "Which companies are strong?",
       "Look past the chart at real profit and numbers.", true, "fundamental_scanner"},
  }};
  return cards;
}

std::vector<DiscoverCard> discoverCardsFor(int count, std::int64_t seed,
                                           const DiscoverToolLookup& hasTool) {
  std::vector<DiscoverCard> pool;
  for (const auto& card : discoverCards()) {
    // An empty lookup filters nothing.
    if (!hasTool || hasTool(card)) pool.push_back(card);
  }
  std::vector<DiscoverCard> result;
  if (pool.empty()) return result;
  std::vector<DiscoverCard> leads;
  std::size_t others = 0;
  for (const auto& card : pool) {
    if (card.lead) {
      leads.push_back(card);
    } else {
      ++others;
    }
  }
  // The magnitude, also of the most negative seed.
  const std::uint64_t s =
      seed < 0 ? 0 - static_cast<std::uint64_t>(seed) : static_cast<std::uint64_t>(seed);
  // With all cards, seed 9 and count 4, 9 % 7 picks "Price & Volume" from the seven leads, and 9 %
  // 12 starts the walk at "Strong Trend", followed by "Top Brokers" and "Fundamental Scanner". The
  // lead goes in before count is looked at, so count is expected to be at least 1, as
  // clampDiscoverCardCount gives.
  if (!leads.empty()) result.push_back(leads[s % leads.size()]);
  if (others == 0 && pool.size() <= 1) return result;
  const std::size_t start = s % pool.size();
  // One lap over the pool at most, so a count above its size yields each card once.
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (result.size() >= static_cast<std::size_t>(std::max(count, 0))) break;
    const DiscoverCard& card = pool[(start + i) % pool.size()];
    // The walk can come past the lead that is already in front; this keeps it from appearing
    // twice.
    if (std::find(result.begin(), result.end(), card) == result.end()) result.push_back(card);
  }
  return result;
}

int clampDiscoverCardCount(std::optional<std::int64_t> configured) {
  // Clamped while still 64 bits wide, so a huge setting becomes 12 instead of being cut down by
  // the cast. 12 is the size of the card table, and an unset value gives 8.
  return static_cast<int>(std::clamp<std::int64_t>(configured.value_or(8), 1, 12));
}

// True only the first time a title is passed, so a caller can act once per card however often it
// is shown.
bool DiscoverShownLog::markShown(const std::string& title) {
  if (std::find(shown_.begin(), shown_.end(), title) != shown_.end()) return false;
  shown_.push_back(title);
  return true;
}

}  // namespace veltaro
