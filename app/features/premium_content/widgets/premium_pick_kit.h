#pragma once

// The parts the research pages share: the app bar with its about button, the body for a list's
// loading, failed and empty states, and the pieces of the pick cards (the reference-price
// toggle, level rows, headings, chips and note boxes).

#include <functional>
#include <optional>
#include <string>

#include "app/core/gen/assets.h"
#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"

namespace veltaro {

inline constexpr Color kPremiumAmber = Color::hex(0xC98F0A);

// The research app bar: the title, the back arrow and, with an explanation, the about button
// that opens the feature explainer sheet with the disclaimer.
Gtk::Widget* premiumAppBar(const std::string& title, const std::string& about = {});

// The body of a list that has no data to show: a spinner while loading; a failed read as the
// error view whose Retry calls `retry` (kept, with its Retry waiting, while a retry runs) under
// `message` ("Something went wrong" when empty); the empty view with its icon and text.
Gtk::Widget* premiumLoadingView();
Gtk::Widget* premiumErrorView(std::function<void()> retry, bool retrying = false,
                              const std::string& message = {});
Gtk::Widget* premiumEmptyView(const std::string& icon, const std::string& text,
                              const std::string& detail = {});
// The empty view with a picture of the asset catalogue, 48 high, in the tertiary text colour.
Gtk::Widget* premiumEmptyView(const SvgGenImage& picture, const std::string& text,
                              const std::string& detail = {});
// Children side by side in columns of one width, whatever each holds.
Gtk::Widget* premiumEqualColumns(ui::Children children, int spacing,
                                 std::optional<ui::CrossAxis> cross = {});
// A centred line in the page (a filter that keeps nothing, an item not found).
Gtk::Widget* premiumCentredText(const std::string& text);

// The "Current LTP" / "Alert Time LTP" choice of a level-pick card: the chosen half on the card
// colour, its price under its label (the live one only when above 0).
Gtk::Widget* premiumLtpToggle(bool fromAlert, double live, double entry,
                              std::function<void(bool fromAlert)> choose);
// One level of a card: its label, "Rs. " and the level, and the distance in its colour; a
// reached level is tinted more strongly, outlined, and checked after its label.
struct PremiumLevelRow {
  std::string label;
  Color color;
  double level = 0;
  std::string distance;   // "+4.00%" or "-"
  bool negative = false;  // the distance is below 0
  bool reached = false;
};
Gtk::Widget* premiumLevelRow(const PremiumLevelRow& row);
// A small heading in a card.
Gtk::Widget* premiumSectionHeader(const std::string& text, Color color);
// A chip of small text in `color` (of the font `weight`) on the same colour at `fill` opacity.
Gtk::Widget* premiumChip(const std::string& text, Color color, double radius = 6, double fill = 0.1,
                         int weight = 500);
// The heading row of a pick card: the symbol (with "LTP: " and the live price when above 0),
// the name under it, and `trailing` at the right end.
Gtk::Widget* premiumPickHeader(const std::string& symbol, const std::string& name, double live,
                               Gtk::Widget* trailing, Gtk::Widget* leading = nullptr);
// A note box: an optional caption over the text, on `fill`.
Gtk::Widget* premiumNote(const std::string& caption, const std::string& text, Color fill,
                         const std::string& icon = {}, std::optional<Color> iconColor = {});
// A card of the lists: `content` framed on the card colour with an outline.
Gtk::Widget* premiumCard(Gtk::Widget* content, Color outline);

}  // namespace veltaro
