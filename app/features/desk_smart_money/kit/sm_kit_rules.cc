/*
 * Turns raw text, amounts and clicks into the labels, fractions and row positions the smart-money
 * views show. Apart from the click memory, which holds the last key and its time, nothing here
 * changes state between calls. A search runs in three steps: smSearchQuery prepares the typed
 * text, smVisibleRows finds the matching positions, and smSelectedRow picks one of them or keeps a
 * hidden selection. Split bars go from a share to clamped flex weights and percent texts.
 */
#include "app/features/desk_smart_money/kit/sm_kit_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "app/core/utils/plain_number.h"
#include "app/features/brokers/models/broker_formats.h"

namespace veltaro {

namespace {
std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Thousandths of the bar: 0.625 gives 625. The clamp turns 0 into 1 and 1 into 999, so a one-sided
// bar keeps a sliver of the other colour.
int flexOf(double fraction) {
  return std::clamp(static_cast<int>(std::lround(fraction * 1000)), 1, 999);
}
}  // namespace

std::string smPct1(double value) {
  return plainFixed(value, 1) + "%";
}

double smBrokerNumber(const std::string& id) {
  char* end = nullptr;
  const long long v = std::strtoll(id.c_str(), &end, 10);
  // The number counts only if the parse stopped at the very end of the text: "58" gives 58, "58A"
  // gives 0.
  return end != nullptr && *end == '\0' && !id.empty() ? double(v) : 0.0;
}

SmTone smSignTone(double value) {
  if (value > 0) return SmTone::gain;
  if (value < 0) return SmTone::loss;
  return SmTone::neutral;
}

std::string smBrokerLabel(const std::string& brokerId, const std::string& brokerName) {
  const std::string name = trimmed(brokerName);
  if (!name.empty()) return shortBrokerName(name);
  const std::string id = trimmed(brokerId);
  if (!id.empty()) return "Broker " + id;
  return "Unknown broker";
}

std::string smPeriodLabel(AccDistTimeframe timeframe) {
  switch (timeframe) {
    case AccDistTimeframe::oneDay:
      return "1 day";
    case AccDistTimeframe::threeDay:
      return "3 days";
    case AccDistTimeframe::oneWeek:
      return "1 week";
    case AccDistTimeframe::oneMonth:
      return "1 month";
    case AccDistTimeframe::threeMonth:
      return "3 months";
    case AccDistTimeframe::sixMonth:
      return "6 months";
    case AccDistTimeframe::oneYear:
      return "1 year";
  }
  return "";
}

std::pair<int, int> smSplitFlex(double fraction) {
  const double p = std::clamp(fraction, 0.0, 1.0);
  return {flexOf(p), flexOf(1 - p)};
}

SmSplit smBuySellSplit(double buy, double sell) {
  SmSplit out;
  const double sum = buy + sell;
  out.share = sum > 0 ? buy / sum : 0.5;
  // The weights are clamped but the texts below are not: buy 0 against sell 10 gives weights 1 and
  // 999 beside "0.0%" and "100.0%".
  std::tie(out.buyFlex, out.sellFlex) = smSplitFlex(out.share);
  out.buyPct = smPct1(out.share * 100);
  out.sellPct = smPct1((1 - out.share) * 100);
  return out;
}

double smShareFraction(double value, double max) {
  if (!(max > 0)) return 0;
  return std::clamp(value / max, 0.0, 1.0);
}

std::string smSearchQuery(const std::string& typed) {
  return lower(trimmed(typed));
}

std::vector<std::size_t> smVisibleRows(const std::vector<std::string>& searchTexts,
                                       const std::string& query) {
  std::vector<std::size_t> out;
  out.reserve(searchTexts.size());
  auto same = [](char a, char b) {
    // Only the row's character is lowered here, so the query must arrive lower-cased or its
    // capitals match nothing.
    return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  };
  for (std::size_t i = 0; i < searchTexts.size(); ++i) {
    const std::string& t = searchTexts[i];
    if (query.empty() ||
        std::search(t.begin(), t.end(), query.begin(), query.end(), same) != t.end()) {
      out.push_back(i);
    }
  }
  return out;
}

std::string smEmptyTitle(const std::string& emptyLabel, const std::string& query) {
  const std::string q = trimmed(query);
  if (q.empty()) return emptyLabel;
  return "No match for \"" + q + "\"";
}

std::optional<std::size_t> smSelectedRow(const std::vector<std::string>& keys,
                                         const std::vector<std::size_t>& visible,
                                         const std::optional<std::string>& selectedKey, bool wide) {
  if (selectedKey) {
    for (std::size_t i : visible) {
      if (i < keys.size() && keys[i] == *selectedKey) return i;
    }
    // The key may belong to a row the search has hidden. The result is a position in `keys`, not
    // in `visible`, in each branch.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == *selectedKey) return i;
    }
  }
  if (wide && !visible.empty()) return visible.front();
  return std::nullopt;
}

bool SmTapMemory::tap(const std::string& key, Clock::time_point now) {
  const bool isDouble = lastKey_ && *lastKey_ == key && lastAt_ && now - *lastAt_ < kWindow;
  lastKey_ = key;
  if (isDouble) {
    // Forgetting the time keeps a third click from pairing with the second: clicks at 0, 200 and
    // 300 ms give false, true, false, and the one at 300 starts a new pair.
    lastAt_.reset();
  } else {
    lastAt_ = now;
  }
  return isDouble;
}

std::string smCountLabel(std::size_t shown, std::size_t total, const std::string& noun, bool more) {
  const std::string tail = std::to_string(total) + (more ? "+" : "") + " " + noun;
  if (shown == total) return tail;
  return std::to_string(shown) + " of " + tail;
}

std::string smBandLabel(const std::string& label, bool hasBand) {
  if (!hasBand) return "Any amount";
  static const std::regex kDash("\\s*\xE2\x80\x93\\s*");
  return std::regex_replace(label, kDash, " to ");
}

bool smWantsNextPage(double offset, double maxOffset, bool hasMore, bool loadingMore,
                     bool hasCallback) {
  if (!hasCallback || !hasMore || loadingMore) return false;
  // With maxOffset 1000 this turns true at offset 760. A list too short to scroll has maxOffset 0
  // and passes at once, so it can fill up without a scroll.
  return maxOffset - offset <= 240;
}

}  // namespace veltaro
