#pragma once

// What the desktop alert screens decide without a display: how far a price stands from a level,
// the alert statuses and kinds, the freshness pill's text, the short alert label and the
// price-alert dialog's value box, checks and hint line.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/desk_kit/kit/desk_number_rule.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/watchlist/models/watchlist_item.h"

namespace veltaro {

// ---- distance from the last traded price ----

struct DeskDistance {
  std::optional<double> percent;  // always 0 or more; none without a price
  bool reached = false;
  bool up = true;  // the level lies above the price
  bool operator==(const DeskDistance&) const = default;

  // A level the price has to rise to (a target).
  static DeskDistance above(std::optional<double> ltp, double level);
  // A level the price has to fall to (a stop loss).
  static DeskDistance below(std::optional<double> ltp, double level);
};

// The distance cell's text: "-" without a percent, "Reached", else the percent without a sign,
// one decimal below 10 and none from 10 up ("4.5%", "12%"). `near` is a percent below 2.
struct DeskDistanceText {
  std::string text;
  bool near = false;
  bool reached = false;
  bool missing = false;
  bool operator==(const DeskDistanceText&) const = default;
};
DeskDistanceText deskDistanceText(const DeskDistance& distance);

// ---- statuses and kinds ----

enum class DeskAlertKind { price, target };
enum class DeskAlertStatus { all, active, triggered, off };
// "All", "Watching", "Hit", "Off".
const char* deskAlertStatusLabel(DeskAlertStatus status);
// The status tag's label: empty for `all`, else the label and, with a suffix, a blank and it.
std::string deskAlertStatusTagText(DeskAlertStatus status,
                                   const std::optional<std::string>& suffix);

// The freshness pill's text from a stamp like "Fri, Dec 12, 2:45 PM": live shows the time
// (or the whole stamp without a ", "), not live the day part; none when there is nothing to say.
std::optional<std::string> deskFreshnessPart(const std::optional<std::string>& stamp, bool live);

// The first stock whose symbol matches `symbol` in any case; none without a list or a match.
std::optional<StockModel> deskFindStock(const std::vector<StockModel>* stocks,
                                        const std::string& symbol);

// The alert check before an alert is created, switched on or saved enabled; on the desktop it
// always answers true, on a later turn of the main loop.
void deskAlertCanNotify(std::function<void(bool)> done);

// ---- the price-alert dialog ----

// "Set alert" without a value or for none; "Above 1,500", "Below 512.50", "Moves 5%",
// "Moves 2.50%", "Vol 1.5 K".
std::string deskAlertShortLabel(AlertType type, std::optional<double> value);
// The value box's first text: a whole number without decimals (500), any other in its shortest
// decimal form (512.5); empty for none.
std::string deskAlertValueText(std::optional<double> value);
// The rule of the value box for `type`: a level is a price, a change a percentage, a volume a
// number of shares (units); each as every form takes that kind of figure.
DeskNumberRule deskAlertValueRule(AlertType type);
// The box's text as one number, grouped as the app writes figures ("1,234.50") and blanks around
// it allowed; none when it does not read as one ("12.3.4", "1e5", "12a", ".").
std::optional<double> deskAlertValueParse(const std::string& text);
// What the value box says under itself of typed text it refuses, in one line: "Enter a valid
// number" when the text is not one number, "Enter a number above 0" at or below 0, else the line
// of `type`'s rule (a price beyond ten lakh or with three decimals, a volume with a fraction);
// none while the text is taken or empty. The box keeps the text as typed, so a mistyped level is
// never saved as another number, and Save waits while there is a refusal.
std::optional<std::string> deskAlertTypedRefusal(const std::string& text, AlertType type);

inline constexpr const char* kPickStockFirst = "Pick a stock first";
// The value to save, or the error to show: "Enter an alert value" for an empty box, else the
// box's refusal (`deskAlertTypedRefusal`).
std::variant<std::string, double> deskAlertValueCheck(const std::string& text, AlertType type);
// "New alert" without an item, "Edit alert" when it has an alert, "Set alert" otherwise.
std::string deskPriceAlertTitle(bool hasItem, bool hasAlert);
// "Price" for a price, "Change" for a change, "Shares traded" for a volume.
const char* deskAlertFieldLabel(AlertType type);
const char* deskAlertValuePlaceholder(AlertType type);
// "Price above", "Price below", "Change %", "Volume".
const char* deskAlertSegmentLabel(AlertType type);

// The hint line under the value box: "+4.0% from LTP", "Already above LTP" (a warning, the
// price has gone past the level),
// "Today +1.25%", "Today 12,345 shares"; empty when there is nothing to say.
struct DeskAlertHint {
  std::string text;
  bool warning = false;
  bool operator==(const DeskAlertHint&) const = default;
};
DeskAlertHint deskAlertHint(AlertType type, std::optional<double> value,
                            const std::optional<StockModel>& live);

}  // namespace veltaro
