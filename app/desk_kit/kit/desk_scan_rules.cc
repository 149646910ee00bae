/*
 * Decides what a scanner frame shows and does from plain arguments, without drawing anything. The
 * functions don't depend on each other and work out their answer afresh on each call.
 * DeskRowClickRule alone carries state, the key and time of the last click, and it also writes the
 * caller's selection. Times are passed in; no clock is read here.
 */
#include "app/desk_kit/kit/desk_scan_rules.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/core/utils/market_time.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

std::vector<std::size_t> deskFitColumnIndices(const std::vector<DeskFitColumn>& columns,
                                              double available, double minFlexWidth) {
  std::vector<std::size_t> kept(columns.size());
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = i;
  auto needed = [&] {
    double total = 26;
    for (std::size_t i : kept) total += columns[i].width.value_or(minFlexWidth);
    return total;
  };
  // Sums again after each drop. Three columns 100 wide with priorities 0, 2 and 2 need 326; with
  // 240 available the last one goes and 226 fits.
  while (needed() > available) {
    std::optional<std::size_t> drop;  // position in `kept`
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const int priority = columns[kept[k]].priority;
      if (priority <= 0) continue;
      if (!drop || priority >= columns[kept[*drop]].priority) drop = k;
    }
    // Only columns that never drop are left, so the result may still be wider than `available`.
    if (!drop) break;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(*drop));
  }
  return kept;
}

bool deskScanWide(std::optional<double> width) {
  return width && *width >= kDeskScanWideWidth;
}

DeskRowClickRule::Outcome DeskRowClickRule::tap(const std::string& key,
                                                std::chrono::steady_clock::time_point now,
                                                bool wide, std::optional<std::string>& selected) {
  Outcome out;
  if (lastKey_ == key && lastAt_ && now - *lastAt_ < kWindow) {
    // Forgetting the time makes a third quick click count as a first one, so three quick clicks
    // open the row once.
    lastAt_.reset();
    out.open = true;
    return out;
  }
  lastKey_ = key;
  lastAt_ = now;
  if (selected != key) {
    selected = key;
    out.selectionChanged = true;
  }
  out.preview = !wide;
  return out;
}

std::optional<std::string> deskScanSyncSelection(const std::vector<std::string>& keys,
                                                 const std::optional<std::string>& selected) {
  if (keys.empty()) return selected;
  if (selected && std::find(keys.begin(), keys.end(), *selected) != keys.end()) return selected;
  return keys.front();
}

DeskScanContent deskScanContent(std::optional<std::size_t> rowCount, bool loading, bool hasError) {
  if (loading && !rowCount) return DeskScanContent::skeleton;
  // An error shows only when there are no rows, so rows already found stay on screen through a
  // failed scan.
  if (hasError && (!rowCount || *rowCount == 0)) return DeskScanContent::error;
  if (!rowCount) return DeskScanContent::emptyBefore;
  return *rowCount > 0 ? DeskScanContent::table : DeskScanContent::emptyAfter;
}

std::optional<std::string> deskScanFreshnessLabel(
    bool live, std::optional<bool> marketOpen,
    std::optional<std::chrono::system_clock::time_point> asOf,
    std::chrono::system_clock::time_point now) {
  if (!asOf) return std::nullopt;
  // An unknown market state counts as closed.
  if (live && marketOpen.value_or(false)) {
    const std::tm ta = MarketTime::fields(std::chrono::system_clock::to_time_t(*asOf));
    const std::tm tn = MarketTime::fields(std::chrono::system_clock::to_time_t(now));
    // The day of the year repeats, so the year has to match too.
    const bool today = ta.tm_year == tn.tm_year && ta.tm_yday == tn.tm_yday;
    if (today) return DeskFormat::time(*asOf);
    return DeskFormat::date(*asOf) + ", " + DeskFormat::time(*asOf);
  }
  return DeskFormat::day(*asOf);
}

std::string deskSentenceCase(const std::string& text) {
  // Splitting on white space also folds runs of blanks into one and drops those at the ends.
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty() || words.front().empty()) return text;
  // Decides which words keep their case: "RSI" and "EMA20" do, a lone "A" does not.
  auto acronym = [](const std::string& w) {
    if (w.size() < 2) return false;
    bool letter = false;
    for (char c : w) {
      if (std::islower(static_cast<unsigned char>(c))) return false;
      if (c >= 'A' && c <= 'Z') letter = true;
    }
    return letter;
  };
  auto lower = [](std::string w) {
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
  };
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string w = words[i];
    if (!acronym(w)) {
      w = lower(w);
      if (i == 0) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    }
    if (i > 0) out += ' ';
    out += w;
  }
  return out;
}

double deskScanMeterPosition(double value, double min, double max) {
  // A span of one avoids dividing by zero: with min and max both 5, a value of 5 stands at 0.
  const double span = max == min ? 1 : max - min;
  return std::clamp((value - min) / span, 0.0, 1.0);
}

}  // namespace veltaro
