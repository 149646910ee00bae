/*
 * Turns prices, stamps, stock lists and typed text into the short texts and verdicts the alert
 * screens show, holding no state between calls. Distances start from a last traded price and a
 * level; a missing or non-positive price gives an empty distance, which the cell text shows as a
 * dash and the hint line leaves blank. Typed values go through one chain: the text is parsed
 * loosely, then refused at or below zero, then held against the rule of its alert type, and the
 * final check before saving reuses that same chain. Only the notification check answers through a
 * callback; the rest return their result directly.
 */
#include "app/features/alert_views/kit/desk_alert_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/core/state/main_loop.h"
#include "app/core/utils/text.h"
#include "app/desk_kit/kit/desk_kit_rules.h"
#include "app/desk_kit/theme/desk_format.h"

namespace veltaro {

DeskDistance DeskDistance::above(std::optional<double> ltp, double level) {
  // Guards the division below as well: a price of 0 or less counts as no price, so percent stays
  // empty and no infinite figure can come out.
  if (!ltp || *ltp <= 0) return {};
  // A level equal to the price counts as reached, with percent pinned to 0 so that it never turns
  // negative.
  if (level <= *ltp) return {.percent = 0.0, .reached = true, .up = true};
  // The percentage is taken of the price, not of the level: price 200 and level 210 give 10 / 200
  // * 100 = 5.
  return {.percent = (level - *ltp) / *ltp * 100, .reached = false, .up = true};
}

DeskDistance DeskDistance::below(std::optional<double> ltp, double level) {
  if (!ltp || *ltp <= 0) return {};
  if (level >= *ltp) return {.percent = 0.0, .reached = true, .up = false};
  // Mirrors `above` with the subtraction turned round, so the result stays positive: price 200 and
  // level 190 give 5.
  return {.percent = (*ltp - level) / *ltp * 100, .reached = false, .up = false};
}

DeskDistanceText deskDistanceText(const DeskDistance& d) {
  if (!d.percent) return {.text = "-", .missing = true};
  if (d.reached) return {.text = "Reached", .reached = true};
  const double p = *d.percent;
  // `near` is set only here, so a reached or missing distance never carries it; 1.9 is near, 2.0
  // is not.
  return {.text = DeskFormat::percent(p, p < 10 ? 1 : 0, false), .near = p < 2};
}

const char* deskAlertStatusLabel(DeskAlertStatus status) {
  switch (status) {
    case DeskAlertStatus::all:
      return "All";
    case DeskAlertStatus::active:
      return "Watching";
    case DeskAlertStatus::triggered:
      return "Hit";
    case DeskAlertStatus::off:
      return "Off";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new status lacks a label.
  return "";
}

std::string deskAlertStatusTagText(DeskAlertStatus status,
                                   const std::optional<std::string>& suffix) {
  if (status == DeskAlertStatus::all) return "";
  std::string label = deskAlertStatusLabel(status);
  if (suffix) label += " " + *suffix;
  return label;
}

namespace {
bool digit(char c) {
  // The cast is needed because isdigit is undefined for a negative char, which bytes of UTF-8 text
  // can be.
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
// Whether `s` ends with a clock time: digits, ":", two digits, at most one blank, AM or PM.
bool endsWithClock(const std::string& s) {
  // Six characters is the shortest match, "2:45PM"; the check also keeps the subtraction below
  // from wrapping round.
  if (s.size() < 6) return false;
  std::size_t i = s.size() - 2;
  if (!(s.compare(i, 2, "AM") == 0 || s.compare(i, 2, "PM") == 0)) return false;
  if (i > 0 && std::isspace(static_cast<unsigned char>(s[i - 1]))) --i;
  // `i` now stands just past the minutes. It must be at least 4 so that the hour digit, the colon
  // and two minute digits can be indexed. One hour digit is enough, so "12:45 PM" passes too.
  if (i < 4 || !digit(s[i - 1]) || !digit(s[i - 2]) || s[i - 3] != ':') return false;
  return digit(s[i - 4]);
}
}  // namespace

std::optional<std::string> deskFreshnessPart(const std::optional<std::string>& stamp, bool live) {
  if (!stamp || trimmed(*stamp).empty()) return std::nullopt;
  const std::string s = trimmed(*stamp);
  const bool hasTime = endsWithClock(s);
  // The last ", " is the one before the time: "Fri, Dec 12, 2:45 PM" splits into "Fri, Dec 12" and
  // "2:45 PM".
  const std::size_t cut = s.rfind(", ");
  if (live) {
    if (!hasTime) return std::nullopt;
    if (cut == std::string::npos) return s;
    return s.substr(cut + 2);
  }
  // A stamp without a time is returned whole before the cut is used; otherwise "Fri, Dec 12" would
  // shrink to "Fri".
  if (!hasTime) return s;
  // Here the stamp is a bare time, which has no day part to show.
  if (cut == std::string::npos) return std::nullopt;
  return s.substr(0, cut);
}

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::optional<StockModel> deskFindStock(const std::vector<StockModel>* stocks,
                                        const std::string& symbol) {
  if (stocks == nullptr) return std::nullopt;
  // Upper-cased once outside the loop; the match returned is a copy, so it stays valid if the list
  // changes later.
  const std::string want = upper(symbol);
  for (const StockModel& s : *stocks) {
    if (upper(s.symbol) == want) return s;
  }
  return std::nullopt;
}

void deskAlertCanNotify(std::function<void(bool)> done) {
  // Posting instead of calling directly means the caller's own code finishes before `done` runs.
  // An empty `done` is allowed.
  postToMainLoop([done = std::move(done)] {
    if (done) done(true);
  });
}

namespace {
bool isWhole(double v) {
  // Infinity equals its own floor, so the finite check is what keeps it from counting as whole.
  return std::isfinite(v) && std::floor(v) == v;
}
}  // namespace

std::string deskAlertShortLabel(AlertType type, std::optional<double> value) {
  if (!value || type == AlertType::none) return "Set alert";
  const double v = *value;
  switch (type) {
    case AlertType::priceAbove:
      return "Above " + (isWhole(v) ? DeskFormat::whole(v) : DeskFormat::price(v));
    case AlertType::priceBelow:
      return "Below " + (isWhole(v) ? DeskFormat::whole(v) : DeskFormat::price(v));
    case AlertType::percentageChange:
      return "Moves " + DeskFormat::percent(v, isWhole(v) ? 0 : 2, false);
    case AlertType::volumeChange:
      return "Vol " + DeskFormat::compact(v, 1);
    case AlertType::none:
      break;
  }
  return "Set alert";
}

std::string deskAlertValueText(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return "";
  // The limit keeps the cast to long long well inside its range.
  if (isWhole(*value) && std::fabs(*value) < 1e15) {
    return std::to_string(static_cast<long long>(*value));
  }
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, *value);
  // to_chars writes no terminating zero, so the string's end comes from `r.ptr`. It also ignores
  // the locale, so the decimal mark is a point everywhere.
  return std::string(buf, r.ptr);
}

DeskNumberRule deskAlertValueRule(AlertType type) {
  switch (type) {
    case AlertType::percentageChange: {
      DeskNumberRule rule = deskFigureRule(DeskFigure::percent);
      rule.above = 0;
      return rule;
    }
    case AlertType::volumeChange:
      return deskFigureRule(DeskFigure::units);
    case AlertType::priceAbove:
    case AlertType::priceBelow:
    case AlertType::none:
      break;
  }
  return deskFigureRule(DeskFigure::price);
}

std::optional<double> deskAlertValueParse(const std::string& text) {
  // Negatives are let through on purpose: "-5" then reads as a number and is refused as not above
  // 0, not as an invalid number.
  return deskNumberRead(text, DeskNumberRule{.decimal = true, .negative = true}).value;
}

std::optional<std::string> deskAlertTypedRefusal(const std::string& text, AlertType type) {
  if (trimmed(text).empty()) return std::nullopt;
  const std::optional<double> v = deskAlertValueParse(text);
  if (!v) return std::string("Enter a valid number");
  if (*v <= 0) return std::string("Enter a number above 0");
  // A second read under the stricter rule of the type; by now the text is known to be a number
  // above 0, so a refusal here concerns that rule alone.
  const DeskNumberRead read = deskNumberRead(text, deskAlertValueRule(type));
  if (read.valid) return std::nullopt;
  return read.message;
}

std::variant<std::string, double> deskAlertValueCheck(const std::string& text, AlertType type) {
  // Tested first because the refusal below stays silent on an empty box, which would leave nothing
  // to dereference at the end.
  if (trimmed(text).empty()) return std::string("Enter an alert value");
  if (auto refused = deskAlertTypedRefusal(text, type)) return *refused;
  // The dereference holds because text that does not parse has already been refused above.
  return *deskAlertValueParse(text);
}

std::string deskPriceAlertTitle(bool hasItem, bool hasAlert) {
  if (!hasItem) return "New alert";
  return hasAlert ? "Edit alert" : "Set alert";
}

const char* deskAlertFieldLabel(AlertType type) {
  if (type == AlertType::percentageChange) return "Change";
  if (type == AlertType::volumeChange) return "Shares traded";
  return "Price";
}

const char* deskAlertValuePlaceholder(AlertType type) {
  switch (type) {
    case AlertType::priceAbove:
      return "500";
    case AlertType::priceBelow:
      return "450";
    case AlertType::percentageChange:
      return "5";
    case AlertType::volumeChange:
      return "10000";
    case AlertType::none:
      break;
  }
  return "";
}

const char* deskAlertSegmentLabel(AlertType type) {
  switch (type) {
    case AlertType::priceAbove:
      return "Price above";
    case AlertType::priceBelow:
      return "Price below";
    case AlertType::percentageChange:
      return "Change %";
    case AlertType::volumeChange:
      return "Volume";
    case AlertType::none:
      break;
  }
  return "";
}

DeskAlertHint deskAlertHint(AlertType type, std::optional<double> value,
                            const std::optional<StockModel>& live) {
  // A missing stock becomes price 0, so the `ltp <= 0` checks cover both cases and `live` is only
  // dereferenced when it is set.
  const double ltp = live ? live->ltp : 0;
  switch (type) {
    case AlertType::priceAbove:
    case AlertType::priceBelow: {
      if (!value || *value <= 0 || ltp <= 0) return {};
      const bool above = type == AlertType::priceAbove;
      const DeskDistance d =
          above ? DeskDistance::above(ltp, *value) : DeskDistance::below(ltp, *value);
      // The price has already gone past the level.
      if (d.reached) {
        return {.text = above ? "Already above LTP" : "Already below LTP", .warning = true};
      }
      // The distance has no sign of its own, so the direction is put in front: price 500 and a
      // level of 520 above it give "+4.0% from LTP".
      return {.text = std::string(above ? "+" : "-") + DeskFormat::percent(d.percent, 1, false) +
                      " from LTP"};
    }
    case AlertType::percentageChange:
      if (ltp <= 0) return {};
      return {.text = "Today " + DeskFormat::percent(live->changePercent, 2, true)};
    case AlertType::volumeChange:
      if (!live || live->totalTradeQuantity <= 0) return {};
      return {.text = "Today " + DeskFormat::whole(static_cast<double>(live->totalTradeQuantity)) +
                      " shares"};
    case AlertType::none:
      break;
  }
  return {};
}

}  // namespace veltaro
