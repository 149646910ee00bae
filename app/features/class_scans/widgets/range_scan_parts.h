#pragma once

// The phone parts the consolidation and parallel-channel screens share: the error card with its
// retry, the shimmering placeholders, a sheet's section title, the open-stock button, the pick
// menu of a filter chip, the band chip and the price and change texts of a card's corner.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <cairomm/context.h>

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"

namespace Gtk {
class Widget;
}

namespace veltaro::range_scan {

// The amber of loose coils, rough channels and the meaning card's icon.
inline constexpr Color kAmber = Color::hex(0xC98F0A);

// `color` at `factor` of its opacity as the drawing's source.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, Color color, double factor = 1);

// "Could not load the scanner", the message and "Retry".
Gtk::Widget* errorCard(const std::string& message, std::function<void()> onRetry);
// A shimmering block across the full width, `height` high.
Gtk::Widget* shimmerBlock(int height);
// Five card-sized blocks, 10 apart.
Gtk::Widget* listSkeleton();
// An icon in the secondary text colour and the title.
Gtk::Widget* sectionTitle(const std::string& icon, const std::string& title);
// "Open <symbol>" in brand green across the width: opens the stock's page over the sheet.
Gtk::Widget* openStockButton(const std::string& symbol);
// The price over the change, aligned to the end.
Gtk::Widget* priceAndChange(double ltp, double changePct, int priceSize, int changeSize);
// A rounded chip tinted and bordered in `color`: a dot and the label in bold.
Gtk::Widget* bandChip(const std::string& label, Color color);
// A pick list under `anchor`: a check in brand green before the current option.
void pickFrom(ui::BuildContext& ctx, Gtk::Widget* anchor, const std::vector<std::string>& labels,
              std::optional<std::size_t> current, std::function<void(std::size_t)> chosen);
// The options of a filter's pick list: their labels, the current one, what a choice does.
struct PickList {
  std::vector<std::string> labels;
  std::optional<std::size_t> current;
  std::function<void(std::size_t)> chosen;
};
// The pick list of `values` labelled `labels`, `current` marked when it is among them; a choice
// hands its value to `set` (also the current one: it scans again).
template <typename T>
PickList pickListOf(std::vector<std::string> labels, std::vector<T> values, const T& current,
                    std::function<void(const T&)> set) {
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < values.size() && !at; ++i) {
    if (values[i] == current) at = i;
  }
  return {std::move(labels), at,
          [values = std::move(values), set = std::move(set)](std::size_t i) { set(values[i]); }};
}
// A tap around `body` (named `name`) that opens `pick` under itself.
Gtk::Widget* menuButton(ui::BuildContext& ctx, Gtk::Widget* body, const std::string& name,
                        PickList pick);
// The scanner's app bar: its title and subtitle, the back button and "About this scanner",
// which opens the explainer with `about` (no disclaimer) over `page`.
Gtk::Widget* scannerAppBar(ui::Page* page, const std::string& title, const std::string& subtitle,
                           const std::string& about);
// Pull-to-refresh in brand green around `scroller`: a medium haptic, `refresh` until it calls
// back, then a light haptic.
Gtk::Widget* pullToRefresh(Gtk::Widget* scroller,
                           std::function<void(std::function<void()> done)> refresh);
// A box tinted and bordered in `color` with the icon and the sentence.
Gtk::Widget* blurb(const std::string& icon, const std::string& sentence, Color color);
// A centred card: a large icon, the title and the line under it.
Gtk::Widget* emptyCard(const std::string& icon, const std::string& title, const std::string& line);
// What a result card shows, top to bottom.
struct ResultCard {
  std::string symbol;
  Gtk::Widget* chip = nullptr;  // after the symbol
  double ltp = 0;
  double changePct = 0;
  std::string name;
  Gtk::Widget* bar = nullptr;
  Gtk::Widget* bottom = nullptr;  // a chevron follows it
  std::function<void()> onTap;    // after a medium haptic
  std::string widgetName;
  // Drawn at this size while pressed (1: not at all).
  double pressScale = 1;
  Gtk::Widget* build() const;
};
// A sheet's header: the symbol with its chip and the company name when there is one, the price
// over the change at the end.
Gtk::Widget* sheetHeader(const std::string& symbol, Gtk::Widget* chip,
                         const std::string& companyName, double ltp, double changePct);
// "What this means" beside an amber icon, over `text`.
Gtk::Widget* meaningCard(const std::string& text);
// A sheet's scrolling part: the meaning card, the chart under its title, the figures under
// theirs, the open-stock button.
struct SheetBody {
  Gtk::Widget* meaning = nullptr;
  std::string chartIcon, chartTitle;
  Gtk::Widget* chart = nullptr;
  std::string figuresIcon, figuresTitle;
  Gtk::Widget* figures = nullptr;
  Gtk::Widget* open = nullptr;
  Gtk::Widget* build() const;
};
// The index of `value` among `values`; none when it is not there.
template <typename T>
std::optional<std::size_t> indexOf(const std::vector<T>& values, const T& value) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == value) return i;
  }
  return std::nullopt;
}
// Opens the detail sheet of `symbol`: a 55 % black barrier, the page background (with a 1 px
// border when `outline`), dragged between 50 % and 95 % of the window from `initial`, `header`
// above the scrolling `content`.
void showDetailSheet(ui::BuildContext& ctx, double initial, bool outline,
                     std::function<Gtk::Widget*(ui::BuildContext&)> header,
                     std::function<Gtk::Widget*(ui::BuildContext&, ui::ModalRef)> content);

}  // namespace veltaro::range_scan
