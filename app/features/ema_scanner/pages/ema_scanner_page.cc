/*
 * Builds the EMA scanner's phone and desktop views on one shared notifier state and one search
 * text. Typed text goes from controller_ through trimming into search_, and both views filter the
 * held rows with it, without a new scan. On the phone, showRows pushes the rows into a virtual
 * list, called by the listeners that start adds, while the parts above the list are regions that
 * watch the state themselves. On the desktop, a frame is given functions through which it reads
 * the state. Tapping a phone card opens a sheet made from a copy of its row; dispose ends what
 * start subscribed.
 */
#include "app/features/ema_scanner/pages/ema_scanner_page.h"

#include "app/core/widgets/state_views.h"

#include <cmath>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/bi_animated_pill_row.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/scanner_kit_text.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"
#include "app/core/widgets/smc_panel.h"
#include "app/desk_kit/kit/scan_choice.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_scanners/widgets/desk_scan_filter_sections.h"
#include "app/features/ema_scanner/notifiers/ema_scanner_notifier.h"
#include "app/features/ema_scanner/widgets/ema_chart.h"
#include "app/features/scanner_views/widgets/motion_set.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"
#include "app/features/scanner_views/widgets/selection_controls.h"
#include "app/features/smc/utils/smc_format.h"

namespace veltaro {

using namespace ema_scanner;

const char* const kEmaScannerAboutText =
    "The EMA Scanner reads each stock's trend from two moving averages \u2014 a fast one (EMA 9) "
    "and a slow one (EMA 30).\n\n"
    "\u2022 BUY \u2014 the fast average is above the slow average. Short-term momentum is leaning "
    "up.\n"
    "\u2022 SELL \u2014 the fast average is below the slow average. Momentum is leaning down.\n"
    "\u2022 HOLD \u2014 the two averages are almost touching. The trend is flat and undecided.\n\n"
    "\"Signal at\" is the price on the day the averages last crossed, and \"From signal\" is how "
    "far price has travelled since then.\n\n"
    "These are hints, not guarantees. Always confirm with your own research before acting.";

namespace {

constexpr Color kViolet = Color::hex(0x7C3AED);

// A card of the phone list is at most this high with the gap below it (a row with every line).
constexpr int kEmaCardSlot = kEmaCardHeight + 12;

// Sets the order of the phone tabs and is also the table by which a tab's string key is turned
// back into its filter, so a filter missing here gets no tab and cannot be chosen there.
const EmaSignalFilter kFilters[] = {EmaSignalFilter::all, EmaSignalFilter::buy,
                                    EmaSignalFilter::sell, EmaSignalFilter::hold};

Color tabAccent(EmaSignalFilter f) {
  switch (f) {
    case EmaSignalFilter::all:
      return kViolet;
    case EmaSignalFilter::buy:
      return kEmaFastColor;
    case EmaSignalFilter::sell:
      return AppColors::loss();
    case EmaSignalFilter::hold:
      return kEmaAmber;
  }
  return kViolet;
}

// The desktop colour of a signal, an app colour the desk palette maps to its own.
Color emaDeskColor(EmaSignal s) {
  switch (s) {
    case EmaSignal::buy:
      return AppColors::gain();
    case EmaSignal::sell:
      return AppColors::loss();
    case EmaSignal::hold:
      return kEmaAmber;
  }
  return kEmaAmber;
}

const char* signalIcon(EmaSignal s) {
  switch (s) {
    case EmaSignal::buy:
      return "trending-up";
    case EmaSignal::sell:
      return "trending-down";
    case EmaSignal::hold:
      return "minus";
  }
  return "minus";
}

// Hands over the number of days since the clock's epoch; dayOf turns it back the same way, so the
// two have to count from the same day. No day stays no day.
std::optional<CalendarDay> calendarOf(std::optional<Day> day) {
  if (!day) return std::nullopt;
  return CalendarDay::fromSerial(day->time_since_epoch().count());
}

Day dayOf(const CalendarDay& d) {
  return Day{std::chrono::days{d.serial()}};
}

std::optional<DeskTime> deskTimeOf(std::optional<Day> day) {
  if (!day) return std::nullopt;
  return std::chrono::system_clock::time_point(*day);
}

// "#,##0.##": grouped in threes, at most two decimals.
std::string phonePrice(double v) {
  // The sign is taken off first and put back at the end, so it takes no part in the grouping. For
  // -1234567.5 the text is "1234567.50", then "1234567.5", and comes out as "-1,234,567.5".
  std::string fixed = plainFixed(std::fabs(v), 2);
  while (!fixed.empty() && fixed.back() == '0') fixed.pop_back();
  // Dropping zeros stops at the point, which goes too when nothing follows it: 250.00 becomes
  // "250." and then "250", keeping the zero of the whole part.
  if (!fixed.empty() && fixed.back() == '.') fixed.pop_back();
  const std::size_t dot = fixed.find('.');
  std::string whole = fixed.substr(0, dot), out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes before a digit when the digits from it to the end make full threes: in 1234567
    // that is at index 1, with 6 left, and at index 4, with 3 left. Index 0 is left out so that
    // 123456 gets no leading comma.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return (v < 0 ? "-" : "") + out + (dot == std::string::npos ? "" : fixed.substr(dot));
}

std::string monthDay(Day d) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1, so March is 3 and takes kMonths[2]. The year is not shown.
  const std::chrono::year_month_day ymd{d};
  return std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]) + " " +
         std::to_string(static_cast<unsigned>(ymd.day()));
}

// The card's pill is bold; the sheet's header carries the same pill in medium.
Gtk::Widget* signalBadge(EmaSignal s, Color c, bool medium = false) {
  return ui::pill(signalWord(s),
                  (medium ? AppTextStyle::text10Medium() : AppTextStyle::text10Bold()).color(c),
                  {.color = c.withOpacityFactor(0.14),
                   .padding = Insets::symmetric(8, 2),
                   .border = Border{.width = 1, .color = c.withOpacityFactor(0.40)}});
}

// The day's change: an arrow and the percent, or a muted word without the arrow. One shape for
// every stock, so a card bound to another stock takes its texts in place.
Gtk::Widget* dayChange(const EmaScannerRow& r) {
  // A stale row counts as not moved even when it carries a percent. The test also guards the reads
  // of dayChangePct below, which stand behind moved.
  const bool moved = !r.stale && r.dayChangePct;
  // No change at all counts as up: 0 gives the up arrow and the rising colour. When the stock has
  // not moved, this colour reaches only the hidden arrow.
  const Color c = moved && *r.dayChangePct >= 0 ? kEmaFastColor : AppColors::loss();
  Gtk::Widget* arrow = ui::icon(moved && *r.dayChangePct < 0 ? "arrow-down" : "arrow-up", 10, c);
  Gtk::Widget* gap = ui::gap(2);
  arrow->set_visible(moved);
  gap->set_visible(moved);
  // The percent is written without its sign because the arrow carries it: -1.25 shows a down arrow
  // and "1.25%".
  Gtk::Widget* text =
      moved ? ui::text(plainFixed(std::fabs(*r.dayChangePct), 2) + "%",
                       AppTextStyle::text12SemiBold().color(c))
            : ui::text(r.stale ? "Not traded" : "\u2014",
                       AppTextStyle::text11Regular().color(AppColors::textTertiary()));
  return ui::row({arrow, gap, text});
}

// EmaCardRow calls this for each new row, even when the card on show is kept: the result then
// serves only as the source of the new texts. A part added here for some rows only would change
// the shape and cost a rebuild.
Gtk::Widget* signalCard(const EmaScannerRow& r, std::function<void()> onTap) {
  const Color sc = signalColorFor(r.signal);
  const AppTextStyle tertiary = AppTextStyle::text11Regular().color(AppColors::textTertiary());
  ui::Children left{
      ui::row({ui::text(r.symbol, AppTextStyle::text16Bold().textPrimary(), {.maxLines = 1}),
               ui::gap(8), signalBadge(r.signal, sc)}),
      ui::text(r.companyName.empty() ? r.symbol : r.companyName,
               AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1, .ellipsis = true})};
  // Every part has its place on each card, hidden where a stock has none of it.
  Gtk::Widget* sector = ui::text(r.sector, tertiary, {.maxLines = 1, .ellipsis = true});
  sector->set_visible(!r.sector.empty());
  left.push_back(sector);
  const Color gapColor = r.gapPct >= 0 ? kEmaFastColor : AppColors::loss();
  // The two averages shrink as one to the width the gap leaves them on a narrow card.
  Gtk::Widget* pair = ui::row(
      {ui::box(ui::sized(ui::gap(0), 8, 8), BoxStyle{.color = kEmaFastColor, .radius = 4}),
       ui::gap(4), ui::text("EMA9 ", tertiary),
       ui::text(phonePrice(r.fast), AppTextStyle::text11SemiBold().textPrimary()), ui::gap(6),
       ui::text("vs", AppTextStyle::text10Regular().color(AppColors::textTertiary())), ui::gap(6),
       ui::box(ui::sized(ui::gap(0), 8, 8),
               BoxStyle{.color = AppColors::textTertiary(), .radius = 4}),
       ui::gap(4), ui::text("EMA30 ", tertiary),
       ui::text(phonePrice(r.slow), AppTextStyle::text11SemiBold().textPrimary())});
  // The gap, too, is written without a sign: -0.84 reads "0.84% gap" beside the falling icon and
  // in the loss colour.
  Gtk::Widget* averages = ui::row(
      {ui::expanded(ui::named(Gtk::make_managed<DeskScaleDown>(pair), "ema-averages")), ui::gap(8),
       ui::icon(r.gapPct >= 0 ? "trending-up" : "trending-down", 12, gapColor), ui::gap(3),
       ui::named(ui::text(plainFixed(std::fabs(r.gapPct), 2) + "% gap",
                          AppTextStyle::text11SemiBold().color(gapColor)),
                 "ema-gap")});
  Gtk::Widget* signalPrice =
      ui::text(r.signalPrice ? "Rs. " + phonePrice(*r.signalPrice) : std::string(),
               AppTextStyle::text12SemiBold().textPrimary());
  signalPrice->set_visible(r.signalPrice.has_value());
  // The 0 stands in only for building the text; without a value both labels are hidden below, so
  // it is not seen.
  const double from = r.fromSignalPct.value_or(0);
  Gtk::Widget* fromLabel = ui::text("From signal: ", tertiary);
  // A negative number brings its own minus, so only the plus is added here: 3.2 gives "+3.20%" and
  // -3.2 gives "-3.20%".
  Gtk::Widget* fromValue =
      ui::text((from >= 0 ? "+" : "") + plainFixed(from, 2) + "%",
               AppTextStyle::text12Bold().color(from >= 0 ? kEmaFastColor : AppColors::loss()));
  fromLabel->set_visible(r.fromSignalPct.has_value());
  fromValue->set_visible(r.fromSignalPct.has_value());
  ui::Children signalRow{
      ui::text(r.signalPrice ? std::string(signalWord(r.signal)) + " at " : "No recent cross",
               tertiary),
      signalPrice, ui::spacer(), fromLabel, fromValue};
  Gtk::Widget* content = ui::column(
      {ui::row({ui::expanded(ui::column(left)),
                ui::column({ui::align(ui::text("Rs. " + phonePrice(r.close),
                                               AppTextStyle::text16Bold().textPrimary()),
                                      ui::Alignment::centerRight),
                            ui::align(dayChange(r), ui::Alignment::centerRight)})}),
       ui::gap(10), averages, ui::gap(10), ui::divider(), ui::gap(10), ui::row(signalRow)});
  Gtk::Widget* card = ui::card(content, {.radius = 16,
                                         .color = AppColors::surface(),
                                         .padding = Insets::all(14),
                                         .border = Border{.width = 1, .color = AppColors::border()},
                                         .onTap = std::move(onTap)});
  card->set_name("ema-card-" + r.symbol);
  // Cards ask for the same height, whichever lines are hidden, because the list gives each slot
  // the fixed height kEmaCardSlot: this height plus a gap of 12.
  card->set_size_request(-1, kEmaCardHeight);
  return card;
}

// One slot of the phone list: a card and the gap below it. Binding another stock carries the
// new texts onto the card shown when its shape is the same, else builds the card again.
class EmaCardRow : public Gtk::Box {
 public:
  explicit EmaCardRow(std::function<void(const EmaScannerRow&)> open)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL), open_(std::move(open)) {}

  // Shows row in this slot, or nothing for null. The card is kept when hidden, so the same stock
  // coming back needs only show.
  void bind(const EmaScannerRow* row) {
    if (row == nullptr) {
      if (card_ != nullptr) card_->hide();
      return;
    }
    // An equal row needs no new card; this is the cheap path when the list binds its slots again
    // after a scan that left this stock as it was.
    if (card_ != nullptr && shown_ && *shown_ == *row) {
      card_->show();
      return;
    }
    // Set before the card is made, because the tap handler reads shown_ at the time of the tap. A
    // card that is patched lives on through several stocks, and a handler holding its own row
    // could open an earlier one.
    shown_ = *row;
    Gtk::Widget* fresh = signalCard(*row, [this] {
      if (shown_) open_(*shown_);
    });
    // The slot is as wide as the list: the page's side padding lies inside it.
    fresh->set_margin_left(16);
    fresh->set_margin_right(16);
    // A successful patch uses fresh up, and card_ stays the widget in the box. Otherwise the old
    // card is discarded and fresh is packed in its place, as it is on the first bind.
    if (card_ == nullptr || !ui::patchAndFree(*card_, fresh, ui::PatchScope::shaped)) {
      if (card_ != nullptr) ui::discard(card_);
      card_ = fresh;
      pack_start(*card_, Gtk::PACK_SHRINK);
    }
    // A kept card was named after an earlier stock, so the name is set again from the row.
    card_->set_name("ema-card-" + row->symbol);
    card_->show();
  }

 private:
  std::function<void(const EmaScannerRow&)> open_;
  Gtk::Widget* card_ = nullptr;
  // A copy, not a pointer: the row given to bind lies in the page's rows_, which showRows
  // replaces.
  std::optional<EmaScannerRow> shown_;
};

// --- The sheet -------------------------------------------------------------------------------

Gtk::Widget* vDivider() {
  return ui::padding(ui::box(ui::sized(ui::gap(0), 1, 30), BoxStyle{.color = AppColors::border()}),
                     Insets::symmetric(6, 0));
}

Gtk::Widget* statPanel(ui::Children stats) {
  ui::Children row;
  for (std::size_t i = 0; i < stats.size(); ++i) {
    if (i > 0) row.push_back(vDivider());
    row.push_back(ui::expanded(stats[i]));
  }
  return SmcPanel{.child = ui::row(row), .padding = Insets::all(12)}.build();
}

Gtk::Widget* sectionLabel(const std::string& text) {
  return ui::text(text, AppTextStyle::text11Bold().color(AppColors::textTertiary()));
}

const char* howToRead(EmaSignal s) {
  switch (s) {
    case EmaSignal::buy:
      return "EMA 9 is above EMA 30 \u2014 short-term momentum is leaning up. The wider the gap, "
             "the stronger the lean. This is a hint, not a signal \u2014 always confirm before "
             "acting.";
    case EmaSignal::sell:
      return "EMA 9 is below EMA 30 \u2014 short-term momentum is leaning down. The wider the "
             "gap, the stronger the lean. This is a hint, not a signal \u2014 always confirm "
             "before acting.";
    case EmaSignal::hold:
      return "The two averages are nearly touching \u2014 the trend is flat and undecided. Many "
             "traders wait for a clear separation before acting.";
  }
  return "";
}

// The sheet's fixed top: symbol, signal, price and day change over a divider.
Gtk::Widget* sheetHeader(const EmaScannerRow& r) {
  const Color sc = signalColorFor(r.signal);
  const std::string subtitle = r.companyName.empty() ? r.sector : r.companyName;
  ui::Children title{
      ui::row({ui::text(r.symbol, AppTextStyle::text18Bold().textPrimary(), {.maxLines = 1}),
               ui::gap(8), signalBadge(r.signal, sc, true)})};
  if (!subtitle.empty()) {
    title.push_back(ui::text("EMA 9 \u00d7 30 \u00b7 " + subtitle,
                             AppTextStyle::text12Regular().textSecondary(), {.maxLines = 2}));
  }
  Gtk::Widget* change = nullptr;
  // Stale is tested first, so a percent still held by a stock that did not trade is not shown.
  if (r.stale) {
    change = ui::text("Not traded", AppTextStyle::text12Regular().textSecondary());
  } else if (!r.dayChangePct) {
    change = ui::text("\u2014", AppTextStyle::text12Regular().textSecondary());
  } else {
    change = ui::text(signedPct(*r.dayChangePct),
                      AppTextStyle::text12SemiBold().color(
                          *r.dayChangePct >= 0 ? AppColors::gain() : AppColors::loss()));
  }
  Gtk::Widget* header = ui::padding(
      ui::row({ui::expanded(ui::column(title)),
               ui::column(
                   {ui::align(ui::text(smcFmt(r.close), AppTextStyle::text16Bold().textPrimary()),
                              ui::Alignment::centerRight),
                    ui::align(change, ui::Alignment::centerRight)})}),
      Insets::symmetric(18, 10));
  return ui::column({header, ui::divider({.color = AppColors::border()})});
}

// Lays out the part of the sheet below its header: chart, price figures, averages, the last signal
// if there is one, a reading hint and the button to the stock's page. Gaps are entries of the list
// too, which matters for the staggered entrance at the end.
Gtk::Widget* sheetContent(ui::BuildContext& ctx, const EmaScannerRow& r, ui::ModalRef modal) {
  const Color sc = signalColorFor(r.signal);
  ui::Children items;
  items.push_back(SmcPanel{
      .child = ui::column(
          {ui::row(
               {ui::icon("chart-candlestick", 15, AppColors::textSecondary()), ui::gap(7),
                ui::text("Last 90 days \u00b7 daily",
                         AppTextStyle::text11Medium().color(AppColors::textTertiary())),
                ui::spacer(),
                ui::box(ui::sized(ui::gap(0), 10, 3),
                        BoxStyle{.color = kEmaFastColor, .radius = 2}),
                ui::gap(4),
                ui::text("EMA 9", AppTextStyle::text10Medium().color(AppColors::textTertiary())),
                ui::gap(10),
                ui::box(ui::sized(ui::gap(0), 10, 3),
                        BoxStyle{.color = kEmaSlowColor, .radius = 2}),
                ui::gap(4),
                ui::text("EMA 30", AppTextStyle::text10Medium().color(AppColors::textTertiary()))}),
           ui::gap(10), emaChartFor(ctx, r, 1150)}),
      .padding = Insets::all(12)}
                      .build());
  items.push_back(ui::gap(16));
  // Stays empty for a stale row or a missing percent, so the dash shown then gets no gain or loss
  // colour.
  std::optional<Color> dayColor;
  if (!r.stale && r.dayChangePct)
    dayColor = *r.dayChangePct >= 0 ? AppColors::gain() : AppColors::loss();
  items.push_back(statPanel(
      {SmcMiniStat{.label = "PRICE", .value = smcFmt(r.close)}.build(),
       SmcMiniStat{.label = "DAY CHANGE",
                   .value = !r.stale && r.dayChangePct ? signedPct(*r.dayChangePct) : "\u2014",
                   .color = dayColor}
           .build(),
       SmcMiniStat{.label = "SIGNAL", .value = signalWord(r.signal), .color = sc}.build()}));
  items.push_back(ui::gap(10));
  items.push_back(sectionLabel("MOVING AVERAGES"));
  items.push_back(ui::gap(8));
  items.push_back(statPanel(
      {SmcMiniStat{.label = "EMA 9", .value = smcFmt(r.fast), .color = kEmaFastColor}.build(),
       SmcMiniStat{.label = "EMA 30", .value = smcFmt(r.slow), .color = kEmaSlowColor}.build(),
       SmcMiniStat{.label = "GAP",
                   .value = signedPct(r.gapPct),
                   .color = r.gapPct >= 0 ? AppColors::gain() : AppColors::loss()}
           .build()}));
  // The whole section hangs on the signal price: a row with a cross date but no price shows
  // neither. With a price it has one to three figures, and statPanel spaces whatever is there.
  if (r.signalPrice) {
    items.push_back(ui::gap(10));
    items.push_back(sectionLabel("SIGNAL"));
    items.push_back(ui::gap(8));
    ui::Children stats{SmcMiniStat{.label = std::string(signalWord(r.signal)) + " AT",
                                   .value = smcFmt(*r.signalPrice)}
                           .build()};
    if (r.fromSignalPct) {
      stats.push_back(
          SmcMiniStat{.label = "FROM SIGNAL",
                      .value = signedPct(*r.fromSignalPct),
                      .color = *r.fromSignalPct >= 0 ? AppColors::gain() : AppColors::loss()}
              .build());
    }
    if (r.recentCrossDate) {
      stats.push_back(
          SmcMiniStat{.label = "CROSSED", .value = monthDay(*r.recentCrossDate)}.build());
    }
    items.push_back(statPanel(stats));
  }
  items.push_back(ui::gap(16));
  items.push_back(ui::box(
      ui::padding(
          ui::row(
              {ui::align(ui::icon("info", 15, kEmaFastColor), ui::Alignment::topLeft), ui::gap(8),
               ui::expanded(ui::text(howToRead(r.signal),
                                     AppTextStyle::text12Regular().textSecondary().height(1.45)))}),
          Insets::all(12)),
      BoxStyle{.color = kEmaFastColor.withOpacityFactor(0.07),
               .radius = 12,
               .border = Border{.width = 1, .color = kEmaFastColor.withOpacityFactor(0.20)}}));
  items.push_back(ui::gap(16));
  // The tap comes after this function has returned, so the handler holds its own copy of the
  // symbol and not a reference into r.
  const std::string symbol = r.symbol;
  Gtk::Widget* open =
      ui::card(ui::center(ui::row({ui::icon("arrow-up-right", 17, kEmaFastColor), ui::gap(6),
                                   ui::text("Open " + symbol + " details",
                                            AppTextStyle::text14SemiBold().color(kEmaFastColor))})),
               {.radius = 12,
                .color = kEmaFastColor.withOpacityFactor(0.14),
                .padding = Insets::all(13),
                .border = Border{.width = 1, .color = kEmaFastColor.withOpacityFactor(0.30)},
                .onTap = [modal, symbol]() mutable {
                  ui::Haptics::lightImpact();
                  modal.close();
                  StockDetailRoute{.symbol = symbol}.push();
                }});
  open->set_name("ema-open-stock");
  items.push_back(open);
  // Each entry fades in while rising 14 px, starting 0.06 of the 520 ms entrance after the one
  // before it (at most 0.6) and taking half of it (ending at the entrance's end at the latest).
  for (std::size_t index = 0; index < items.size(); ++index) {
    // index counts the gaps as well: the chart is 0, a gap is 1 and the price figures are 2, so by
    // the rule above they start 0.12 times 520, about 62 ms, after the chart. From index 10 on,
    // entries start together at 312 ms.
    const EmaStagger at = emaStagger(index);
    items[index] =
        FadeSlideIn{
            .child = items[index], .delayMs = at.delayMs, .offset = 14, .durationMs = at.durationMs}
            .build();
  }
  return ui::padding(ui::column(items), Insets::all(16));
}

}  // namespace

// sectorPills_ is made once and handed to each pill row that is built, so what it remembers
// outlives the rebuilds of the region around it.
EmaScannerPage::EmaScannerPage() : sectorPills_(std::make_shared<BIPillRowMemory>()) {
  // The page reacts to the trimmed text, so " nabil " searches for "nabil". Code that empties the
  // search sets the controller, and this listener carries the change on to search_.
  controller_->addListener([this] { search_.set(trimmed(controller_->text())); });
}

EmaScannerPage::~EmaScannerPage() = default;

// False means that neither a build nor start has supplied a container yet, and nothing was asked
// for. True means that the load was started, not that it has finished.
bool EmaScannerPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(emaScannerProvider).refresh();
  return true;
}

void EmaScannerPage::openDetail(ui::BuildContext& ctx, const EmaScannerRow& row) {
  ui::Haptics::selectionClick();
  // The sheet's builders may run after this call has ended, so they hold copies of the context and
  // the row. The sheet goes on showing the row as it was tapped, even when a new scan replaces the
  // list.
  ui::BuildContext bc = ctx;
  ctx.overlay().showSheet(
      [bc, row](ui::ModalRef modal) mutable -> Gtk::Widget* {
        return sheetContent(bc, row, modal);
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       .header = [row](ui::ModalRef) -> Gtk::Widget* { return sheetHeader(row); },
       .followTheme = true});
}

namespace {

// The first load's placeholder: the hero, the sector pills, the tabs, three figures side by
// side, then five cards.
Gtk::Widget* emaSkeleton() {
  auto block = [](int height, double radius) {
    return appShimmer(
        -1, height,
        {.base = AppColors::surface(), .highlight = AppColors::card(), .radius = radius});
  };
  // Together the blocks and gaps are 978 px high: 198 for the first three with their gaps, 70 for
  // the row of figures and 5 times 142 for the cards. buildPhone therefore puts the placeholder in
  // a scroller.
  ui::Children blocks;
  for (auto [h, r] : {std::pair{76, 18.0}, std::pair{46, 14.0}, std::pair{40, 12.0}}) {
    blocks.push_back(block(h, r));
    blocks.push_back(ui::gap(12));
  }
  blocks.push_back(ui::row(
      {ui::expanded(block(70, 16)), ui::expanded(block(70, 16)), ui::expanded(block(70, 16))},
      {.spacing = 10}));
  for (int i = 0; i < 5; ++i) {
    blocks.push_back(ui::gap(12));
    blocks.push_back(block(130, 16));
  }
  return ui::column(blocks);
}

}  // namespace

// Puts together the app bar, the parts above the list, the search field, the count line, the card
// list and the first-load placeholder. The regions rebuild on their own; the list is filled by
// showRows, which needs container_, list_ and firstLoad_ set first.
Gtk::Widget* EmaScannerPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  auto* info = ui::tap(ui::icon("info", 20, AppColors::textPrimary()), {},
                       {.tooltip = "About this scanner", .name = "ema-about"});
  info->signal_clicked().connect(
      [info] { showPremiumDisclaimerBottomSheet(info, kEmaScannerAboutText, false); });
  Gtk::Widget* anchor = info;
  Gtk::Widget* bar = customAppBar({.title = "EMA Scanner", .actions = {info}});
  // The search field stays out of every region that rebuilds, so typing keeps its focus.
  auto* search = DeskSearchField{.controller = controller_,
                                 .hint = "Search stock symbol\u2026 (e.g. NABIL, UPPER)",
                                 .height = 40,
                                 .name = "ema-search"}
                     .build();
  Gtk::Widget* top = ui::consumer(ctx, [this, anchor](ui::BuildContext& c) -> Gtk::Widget* {
    const EmaScannerState& s = c.watch(emaScannerProvider);
    EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
    // The first load shows the placeholder in place of the whole body (see showRows).
    if (s.isLoading && !s.response) return ui::gap(0);
    // Only a failure with nothing to show takes over the body. When an older reply is held, the
    // code further down keeps the rows and adds a notice instead.
    if (s.error && !s.response) {
      // The message sits under a band of 28 % of the window's height.
      int windowHeight = 800;
      // GTK gives a widget that has not been laid out a height of 1, so such a window is passed
      // over and 800 stands in: the band is then 224 px. A window 1000 px high gives 280.
      if (Gtk::Widget* shown = c.region() != nullptr ? c.region()->get_toplevel() : nullptr;
          shown != nullptr && shown->get_is_toplevel() && shown->get_allocated_height() > 1) {
        windowHeight = shown->get_allocated_height();
      }
      return ui::column(
          {ui::gap(static_cast<int>(windowHeight * 0.28)),
           ui::align(ui::icon("circle-alert", 44, AppColors::loss()), ui::Alignment::center),
           ui::gap(12),
           ui::text(*s.error, AppTextStyle::text14Regular().textSecondary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(12),
           ui::align(ui::tap(ui::row({ui::icon("refresh-cw", 16, kEmaFastColor), ui::gap(6),
                                      ui::text("Try again", AppTextStyle::text14SemiBold().color(
                                                                kEmaFastColor))}),
                             [n] { n->refresh(); }, {.name = "ema-retry"}),
                     ui::Alignment::center)});
    }
    ui::Children parts{
        ScannerHero{
            .icon = "trending-up",
            .title = "Find stocks trending up or down",
            .subtitle = "Where the 9-day average sits against the 30-day. "
                        "New here? Tap Learn.",
            .onLearn =
                [anchor] { showPremiumDisclaimerBottomSheet(anchor, kEmaScannerAboutText, false); }}
            .build(),
        ui::gap(14)};
    // A reply is held here, since the case without one has returned above. The notice gives the
    // time of that reply, as a failed refresh leaves lastUpdated alone.
    if (s.error) {
      parts.push_back(staleNoticeWidget(s.lastUpdated, [n] { n->refresh(); }));
      parts.push_back(ui::gap(12));
    }
    if (!s.sectors.empty()) {
      parts.push_back(BIAnimatedPillRow<std::string>{
          .options = scanSectorRow(s.sectors),
          .selected = s.sector.value_or(""),
          .label = scanSectorRowLabel,
          .onSelected = [n](const std::string& v) { n->setSector(scanChoice(v)); },
          .memory = sectorPills_}
                          .build());
      parts.push_back(ui::gap(12));
    }
    // The rail deals in strings, so each filter goes in as its key, and the callbacks find the
    // filter again by comparing keys over kFilters.
    std::vector<std::string> tabs;
    for (EmaSignalFilter f : kFilters) tabs.push_back(filterKey(f));
    // Taken by value for the label callback, which may run after this build has ended. These are
    // the counts that came with the reply; the search text does not lower them.
    const EmaSignalCounts counts = s.counts();
    parts.push_back(AppPillRail{.items = tabs,
                                .selected = filterKey(s.filter),
                                .labelOf =
                                    [counts](const std::string& key) {
                                      for (EmaSignalFilter f : kFilters) {
                                        if (filterKey(f) == key)
                                          return std::string(filterLabel(f)) + "  " +
                                                 std::to_string(counts.forFilter(f));
                                      }
                                      return key;
                                    },
                                .onSelected =
                                    [n](const std::string& key) {
                                      for (EmaSignalFilter f : kFilters) {
                                        if (filterKey(f) == key) n->setFilter(f);
                                      }
                                    },
                                .accentOf =
                                    [](const std::string& key) {
                                      for (EmaSignalFilter f : kFilters) {
                                        if (filterKey(f) == key) return tabAccent(f);
                                      }
                                      return kViolet;
                                    },
                                .fullWidth = true}
                        .build());
    return ui::column(parts);
  });
  // The count line with the trading day, and the empty view; the cards below are a virtual
  // list that a new scan or a keystroke only binds again, so it keeps its place.
  // A key in the search shows the new count in the label shown; the rest is built again only
  // when it changes.
  struct HeadView {
    // False until the first reply; the other fields then keep their defaults, so views made during
    // the first load compare equal.
    bool answered = false;
    std::size_t shown = 0;
    bool rescanning = false;
    std::optional<Day> shownDay;
    // The day asked for, empty for the latest; it can differ from shownDay while a scan for
    // another day is running.
    std::optional<Day> asked;
    bool loading = false;
    EmaSignalFilter filter{};
    bool searching = false;
    bool operator==(const HeadView&) const = default;
    // Whether the step between the two views can be shown by changing the count alone. Crossing
    // zero cannot, because the empty view comes or goes: with the other fields equal, 12 to 3 is
    // true and 3 to 0 is false.
    bool sameBut(const HeadView& o) const {
      HeadView a = *this;
      a.shown = o.shown;
      return a == o && (shown == 0) == (o.shown == 0);
    }
  };
  // The label now on screen, through which the last callback changes the count in place.
  auto count = std::make_shared<ui::detail::ShownWidget<Gtk::Label>>();
  auto shownHead = std::make_shared<HeadView>();
  EmaScannerNotifier* notifier = &ctx.notifier(emaScannerProvider);
  // Works in three steps: the first callback reduces state and search text to a HeadView, the
  // second builds the head from it, and the third tries to bring the head shown up to date and
  // returns false when it must be built again.
  Gtk::Widget* head = ui::viewRegion(
      ctx,
      [this](ui::BuildContext& c) {
        const EmaScannerState& s = c.watch(emaScannerProvider);
        const std::string& term = c.watch(search_);
        HeadView v{.answered = s.response.has_value()};
        if (!s.response) return v;
        // Counts with the same filter and search as showRows, so the number agrees with the cards.
        v.shown = searchRows(s.visibleRows(), term).size();
        v.rescanning = s.isRescanning;
        v.shownDay = s.response->date;
        v.asked = s.date;
        v.loading = s.isLoading;
        v.filter = s.filter;
        // Only whether there is a term is kept, not the term, so after the first letter a key
        // changes nothing here but the count.
        v.searching = !term.empty();
        return v;
      },
      [count, shownHead, notifier](const HeadView& v) -> Gtk::Widget* {
        *shownHead = v;
        // The old label is forgotten first: if no new one is made below, the update callback finds
        // none and asks for a rebuild.
        count->set(nullptr);
        if (!v.answered) return ui::gap(0);
        EmaScannerNotifier* n = notifier;
        Gtk::Label* label =
            ui::text(resultCountLabel(v.shown), AppTextStyle::text11SemiBold().textSecondary());
        count->set(label);
        ui::Children header{label};
        if (v.rescanning) {
          header.push_back(ui::gap(8));
          header.push_back(ui::spinner(12, kEmaFastColor, 1.6));
        }
        header.push_back(ui::spacer());
        const std::optional<Day> shownDay = v.shownDay;
        const std::optional<Day> asked = v.asked;
        // The picker opens over the page the header is on.
        auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
        // isLatest follows the day asked for and not the day shown, so a chosen day still counts
        // as chosen when it happens to be the newest. The selector is off during a full load but
        // stays on during a rescan.
        header.push_back(ScannerDateSelector{
            .date = calendarOf(shownDay),
            .isLatest = !asked,
            .onPick =
                [anchor, asked, shownDay, n] {
                  // Opens at the day asked for, or at the reply's day when the latest was asked
                  // for. *anchor is read at the click, by when the finished row has been stored in
                  // it.
                  ScannerDateSelector::pickDate(*anchor, calendarOf(asked ? asked : shownDay),
                                                [n](std::optional<CalendarDay> d) {
                                                  if (d) n->setDate(dayOf(*d));
                                                });
                },
            .onClear = [n] { n->setDate(std::nullopt); },
            .enabled = !v.loading}
                             .build());
        Gtk::Widget* row = ui::row(header);
        *anchor = row;
        ui::Children parts{row, ui::gap(10)};
        if (v.shown == 0) {
          parts.push_back(ui::column({ui::gap(30),
                                      ui::align(ui::icon("search-x", 40, AppColors::textTertiary()),
                                                ui::Alignment::center),
                                      ui::gap(10),
                                      ui::text(emptyText(v.filter, v.searching),
                                               AppTextStyle::text13Regular().textSecondary(),
                                               {.align = ui::TextAlign::center})}));
        }
        return ui::column(parts);
      },
      [count, shownHead](Gtk::Widget&, const HeadView& v) {
        Gtk::Label* label = count->get();
        // Without a label, without a reply or with any other field changed, the head has to be
        // built again.
        if (label == nullptr || !v.answered || !shownHead->sameBut(v)) return false;
        ui::setText(label, resultCountLabel(v.shown));
        *shownHead = v;
        return true;
      });
  ui::BuildContext bc = ctx;
  auto* list = ui::virtualList(
      kEmaCardSlot,
      [this, bc] {
        return new EmaCardRow([this, bc](const EmaScannerRow& r) mutable { openDetail(bc, r); });
      },
      [this](Gtk::Widget& w, std::size_t i) {
        // The pointer is good only until rows_ is replaced, which is why the card copies the row.
        // An index past the end hides the slot instead of reading outside rows_.
        static_cast<EmaCardRow&>(w).bind(i < rows_.size() ? &rows_[i] : nullptr);
      });
  list->set_name("ema-list");
  list->set_vexpand(true);
  // The place is a member of the page, so a list built anew can take up the scroll position of the
  // one before.
  ui::keepScroll(*list, listPlace_);
  list_.reset(list);
  // Fills the new list at once. The parts that change places during the first load are registered
  // only further down, hence the second call after them.
  showRows();
  Gtk::Widget* body = ui::padding(ui::column({top, ui::gap(12), search, ui::gap(12), head}),
                                  Insets::only(12, 16, 0, 16));
  // done travels as load's finished callback, so the refresh is reported over when the reply or
  // the failure has been written, or when a newer scan has overtaken this one.
  auto* refreshable = ui::refreshable(list, [pc](std::function<void()> done) {
    pc->notifier(emaScannerProvider).load(std::move(done));
  });
  // The first load's placeholder scrolls in the list's place, so its height never asks the window
  // for more room than it has (a window grown for it would stay too tall for the list to scroll).
  Gtk::Widget* skeleton = ui::scroll(ui::padding(emaSkeleton(), Insets::only(12, 16, 16, 16)));
  skeleton->set_name("ema-skeleton");
  skeleton->set_vexpand(true);
  Gtk::Widget* cards = ui::expanded(refreshable);
  // Visibility belongs to showRows. Without this flag a show_all on a parent would bring up all
  // three, the placeholder along with the list.
  for (Gtk::Widget* w : {body, cards, skeleton}) w->set_no_show_all(true);
  // The order is a rule shared with showRows, which shows index 2 during the first load and 0 and
  // 1 otherwise.
  firstLoad_[0].reset(body);
  firstLoad_[1].reset(cards);
  firstLoad_[2].reset(skeleton);
  showRows();
  return ui::column({bar, body, cards, skeleton});
}

// Subscribes to what can change the rows, the scanner state and the search text, and then calls
// showRows itself to take in what is already there.
void EmaScannerPage::start(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  stateSub_ = ctx.container().listen(
      emaScannerProvider, [this](const EmaScannerState&) { showRows(); }, false);
  searchListener_ = search_.addListener([this] { showRows(); });
  showRows();
}

// Both callbacks hold this page, so they have to be gone before it is.
void EmaScannerPage::dispose() {
  stateSub_.close();
  search_.removeListener(searchListener_);
}

// Brings the cards in line with state and search text. It runs from both listeners and from
// buildPhone, so it has to cope with no container, no list and no change; each of these ends it
// early.
void EmaScannerPage::showRows() {
  if (container_ == nullptr) return;
  const EmaScannerState& s = container_->read(emaScannerProvider);
  std::vector<EmaScannerRow> rows =
      s.response ? searchRows(s.visibleRows(), *search_) : std::vector<EmaScannerRow>{};
  const bool firstLoad = s.isLoading && !s.response;
  for (std::size_t i = 0; i < firstLoad_.size(); ++i) {
    // Shows a part when the two conditions agree: in the first load that is index 2 alone,
    // afterwards 0 and 1. Parts not made yet are null and passed over.
    if (Gtk::Widget* w = firstLoad_[i].get()) w->set_visible(firstLoad == (i == 2));
  }
  auto* list = list_.as<ui::VirtualList>();
  if (list == nullptr) {
    rows_ = std::move(rows);
    return;
  }
  // The cards dim to half while a new scan runs, and back, over 200 ms.
  const double opacity = s.isRescanning ? 0.5 : 1.0;
  if (dimmedList_ != list) {
    list->set_opacity(opacity);  // a list built anew shows at once as it should
  } else if (dimmedTo_ != opacity) {
    // Starts from the opacity of the moment, so a scan that ends while the cards are still
    // dimming, say at 0.7, brings them back from there without a jump. The test of dimmedTo_ keeps
    // other state changes from starting the fade anew.
    deskFadeOpacity(*list, list->get_opacity(), opacity, 200);
  }
  dimmedList_ = list;
  dimmedTo_ = opacity;
  // The count is compared as well because a new list has yet to be told of the rows that rows_ may
  // already hold; without that test it would stay empty when the page is built again.
  if (rows == rows_ && list->count() == rows_.size()) return;
  // rows_ comes first, because binding reads it. rebind is needed beside setCount: ten rows
  // replaced by ten others leave the count alone but change what the cards show.
  rows_ = std::move(rows);
  list->setCount(rows_.size());
  list->rebind();
}

// --- Desktop ---------------------------------------------------------------------------------

ui::Children EmaScannerPage::deskFilters(ui::BuildContext& c) {
  const EmaScannerState& s = c.watch(emaScannerProvider);
  EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
  const DeskPalette& p = DeskPalette::of();
  // Once a reply is held, a full reload keeps the controls in place; only the first load shows the
  // placeholder.
  if (s.isLoading && !s.response) return {deskScanFilterSkeleton()};
  const EmaSignalCounts counts = s.counts();
  std::vector<DeskOption<EmaSignalFilter>> options{
      {.value = EmaSignalFilter::all,
       .label = "All",
       .count = static_cast<long long>(counts.forFilter(EmaSignalFilter::all))},
      {.value = EmaSignalFilter::buy,
       .label = "Buy",
       .count = static_cast<long long>(counts.buy),
       .color = p.fromApp(AppColors::gain())},
      {.value = EmaSignalFilter::sell,
       .label = "Sell",
       .count = static_cast<long long>(counts.sell),
       .color = p.fromApp(AppColors::loss())},
      {.value = EmaSignalFilter::hold,
       .label = "Hold",
       .count = static_cast<long long>(counts.hold),
       .color = p.fromApp(kEmaAmber)}};
  // The day shown is the reply's, or the one asked for as long as there is no reply, as after a
  // failed first load. latest looks only at what was asked for, and the day control is off while a
  // full load runs.
  ui::Children out{
      DeskPaneSection{.title = "Signal",
                      .child =
                          DeskOptionList<EmaSignalFilter>{
                              .options = options,
                              .selected = s.filter,
                              .onSelect = [n](const EmaSignalFilter& f) { n->setFilter(f); }}
                              .build()}
          .build(),
      DeskPaneSection{
          .title = "Trading day",
          .child = DeskScanTradingDay{.date = calendarOf(s.response ? s.response->date : s.date),
                                      .latest = !s.date,
                                      .onPick = [n](CalendarDay d) { n->setDate(dayOf(d)); },
                                      .onClear = [n] { n->setDate(std::nullopt); },
                                      .enabled = !s.isLoading}
                       .build()}
          .build()};
  if (!s.sectors.empty()) {
    std::vector<DeskScanSector> sectors;
    for (const auto& sec : s.sectors) sectors.push_back({sec, sec});
    out.push_back(DeskScanSectorChips{
        .sectors = sectors, .selected = s.sector, .onPick = [n](std::optional<std::string> v) {
          n->setSector(std::move(v));
        }}.section());
  }

  return out;
}

namespace {

// The chart always draws EMA 9 and EMA 30, so its legend names those.
// Names the two lines the chart draws, which it works out itself over 9 and 30 bars whatever
// periods the scan was run with.
Gtk::Widget* emaDeskLegend(const DeskPalette& p) {
  const int fast = 9, slow = 30;
  ui::Children row;
  for (auto [color, label] : {std::pair{kEmaFastColor, "EMA " + std::to_string(fast)},
                              std::pair{kEmaSlowColor, "EMA " + std::to_string(slow)}}) {
    row.push_back(ui::box(ui::sized(ui::gap(0), 10, 3), BoxStyle{.color = color, .radius = 2}));
    row.push_back(ui::gap(5));
    row.push_back(ui::text(label, DeskText::caption(p)));
    row.push_back(ui::gap(10));
  }
  return ui::row(row);
}

// Zero and no value are neutral, unlike on the phone, where 0 takes the rising colour.
Color signTone(const DeskPalette& p, std::optional<double> v) {
  if (!v || *v == 0) return p.neutral;
  return *v > 0 ? p.gain : p.loss;
}

// Makes the desktop's detail for one row. The parameters fast and slow are the periods, used in
// the labels; row.fast and row.slow are the averages themselves, so periods 9 and 30 name the two
// prices.
Gtk::Widget* emaDesktopWhy(ui::BuildContext& ctx, const EmaScannerRow& row, int fast, int slow) {
  const DeskPalette& p = DeskPalette::of();
  const std::string word = signalLabel(row.signal);
  std::vector<DeskScanFact> facts{
      {"EMA " + std::to_string(fast), DeskFormat::price(row.fast), std::nullopt},
      {"EMA " + std::to_string(slow), DeskFormat::price(row.slow), std::nullopt},
      {"Gap", DeskFormat::percent(row.gapPct), signTone(p, row.gapPct)}};
  if (row.signalPrice) facts.push_back({word + " at", DeskFormat::price(*row.signalPrice), {}});
  if (row.fromSignalPct) {
    facts.push_back(
        {"From signal", DeskFormat::percent(*row.fromSignalPct), signTone(p, row.fromSignalPct)});
  }
  if (row.recentCrossDate) {
    facts.push_back({"Last cross", DeskFormat::date(deskTimeOf(row.recentCrossDate)), {}});
  }
  Gtk::Widget* chart = ui::box(
      ui::padding(ui::column({ui::row({ui::expanded(ui::text("90 days", DeskText::overline(p))),
                                       emaDeskLegend(p)}),
                              ui::gap(8), emaChartFor(ctx, row, 900)}),
                  Insets::all(10)),
      BoxStyle{.radius = 8, .border = Border{.width = 1, .color = p.border}});
  return DeskScanWhy{{DeskScanCallout{.title = word + " signal",
                                      .icon = signalIcon(row.signal),
                                      .color = p.fromApp(emaDeskColor(row.signal))}
                          .build(),
                      DeskScanFacts{.facts = facts}.build(), chart}}
      .build();
}

std::vector<DeskColumn<EmaScannerRow>> emaColumns(const std::string& indicator, int fast, int slow,
                                                  EmaSignalFilter filter, double width) {
  using Cols = DeskScanCols<EmaScannerRow>;
  using Row = EmaScannerRow;
  const DeskPalette& p = DeskPalette::of();
  // Upper-cased for the headings, so "ema" reads "EMA"; an empty name falls back to "EMA" too. The
  // cast to unsigned char is needed because toupper is undefined for negative char values.
  const std::string ind = indicator.empty() ? "EMA" : [&] {
    std::string u = indicator;
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return u;
  }();
  // Same rule as signTone, in the form that the column callbacks take. The palette is captured by
  // value, since the callbacks go on being called after this function has returned.
  auto tone = [p](std::optional<double> v) -> std::optional<Color> {
    if (!v || *v == 0) return p.neutral;
    return *v > 0 ? p.gain : p.loss;
  };
  auto small = [](double v) { return DeskFormat::price(v); };
  std::vector<DeskColumn<Row>> out;
  // deskColumnsFor decides from the filter and the table's width which columns there are and in
  // what order; the cases only say how each is built, so adding a column needs both.
  for (EmaDeskColumn col : deskColumnsFor(filter, width)) {
    switch (col) {
      case EmaDeskColumn::stock:
        out.push_back(Cols::stock(
            [](const Row& r) { return r.companyName.empty() ? r.sector : r.companyName; },
            [](const Row& r) { return r.symbol; }));
        break;
      case EmaDeskColumn::ltp:
        out.push_back(Cols::ltp([](const Row& r) -> std::optional<double> { return r.close; }));
        break;
      case EmaDeskColumn::change:
        // A stale row has no sort key, just like a row without a percent, so an old percent does
        // not put it among the stocks that traded. shows gives the cell as text and has to tell
        // the same three cases apart as cell does.
        out.push_back(
            {.label = "Change",
             .width = 92,
             .numeric = true,
             .sortKey =
                 [](const Row& r) { return Cols::key(r.stale ? std::nullopt : r.dayChangePct); },
             .cell = [p](const Row& r) -> Gtk::Widget* {
               if (r.stale) {
                 return ui::align(ui::text("Not traded", DeskText::caption(p)),
                                  ui::Alignment::centerRight);
               }
               if (!r.dayChangePct) {
                 return ui::align(ui::text("-", DeskText::caption(p)), ui::Alignment::centerRight);
               }
               return ui::align(DeskChangePill{.value = r.dayChangePct}.build(),
                                ui::Alignment::centerRight);
             },
             .shows = [](const Row& r) -> std::string {
               if (r.stale) return "stale";
               if (!r.dayChangePct) return "-";
               return DeskChangePill{.value = r.dayChangePct}.shows();
             }});
        break;
      case EmaDeskColumn::signal:
        out.push_back(Cols::tag([](const Row& r) { return emaDeskColor(r.signal); }, "Signal",
                                [](const Row& r) -> std::optional<std::string> {
                                  return std::string(signalLabel(r.signal));
                                },
                                84,
                                [](const Row& r) { return std::string(signalIcon(r.signal)); }));
        break;
      case EmaDeskColumn::gap:
        out.push_back(Cols::number(
            [](double v) { return DeskFormat::percent(v); }, "Gap",
            [](const Row& r) -> std::optional<double> { return r.gapPct; }, 84,
            [tone](const Row& r) { return tone(r.gapPct); }, false,
            ind + " " + std::to_string(fast) + " vs " + ind + " " + std::to_string(slow)));
        break;
      case EmaDeskColumn::fast:
        out.push_back(Cols::number(
            small, ind + " " + std::to_string(fast),
            [](const Row& r) -> std::optional<double> { return r.fast; }, 92, {}, true));
        break;
      case EmaDeskColumn::slow:
        out.push_back(Cols::number(
            small, ind + " " + std::to_string(slow),
            [](const Row& r) -> std::optional<double> { return r.slow; }, 92, {}, true));
        break;
      case EmaDeskColumn::signalAt:
        out.push_back(Cols::number(
            small, "Signal at", [](const Row& r) { return r.signalPrice; }, 92, {}, true,
            "Price at the last cross"));
        break;
      case EmaDeskColumn::fromSignal:
        out.push_back(Cols::number([](double v) { return DeskFormat::percent(v); }, "From signal",
                                   [](const Row& r) { return r.fromSignalPct; }, 96,
                                   [tone](const Row& r) { return tone(r.fromSignalPct); }, false,
                                   "Since the last cross"));
        break;
      case EmaDeskColumn::crossed:
        out.push_back({.label = "Crossed",
                       .width = 84,
                       .numeric = true,
                       .sortKey = [](const Row& r) -> std::optional<DeskSortKey> {
                         // Sorts on the time and not on the text shown, so the order is that of
                         // the calendar; a row without a cross has no key.
                         if (!r.recentCrossDate) return std::nullopt;
                         return std::chrono::system_clock::time_point(*r.recentCrossDate);
                       },
                       .cell = [p](const Row& r) -> Gtk::Widget* {
                         return ui::text(DeskFormat::date(deskTimeOf(r.recentCrossDate)),
                                         DeskText::label(p),
                                         {.maxLines = 1, .align = ui::TextAlign::end});
                       }});
        break;
    }
  }
  return out;
}

}  // namespace

// Fills the frame's fields and lets it do the layout. What sits in fixed is built once here; the
// others are functions given a context, through which they watch the state and, in results, the
// search text.
Gtk::Widget* EmaScannerPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  ProviderContainer* pc = container_;
  const DeskPalette& p = DeskPalette::of();
  DeskScannerFrame<EmaScannerRow>::LiveFields live;
  live.fixed.title = "EMA Scanner";
  live.fixed.icon = "trending-up";
  live.fixed.onRefresh = [pc] { pc->notifier(emaScannerProvider).refresh(); };
  // The search box sits in the header, out of the regions a scan or a keystroke rebuilds, so
  // typing keeps its focus and caret.
  auto controller = controller_;
  // A region of its own, so the button can come and go while the field around it stays. The tap
  // empties the controller, whose listener empties search_.
  Gtk::Widget* clear =
      ui::consumer(ctx, [this, controller, p](ui::BuildContext& c) -> Gtk::Widget* {
        if (c.watch(search_).empty()) return ui::gap(0);
        return ui::tooltip(
            ui::tap(ui::icon("x", 13, p.textMuted), [controller] { controller->setText(""); },
                    {.name = "ema-search-clear"}),
            "Clear");
      });
  // The box is given its width and keeps its height (a size of -1 would drop the field's own).
  live.fixed.actions = {ui::align(ui::named(ui::sized(DeskSearchField{.controller = controller_,
                                                                      .hint = "Search",
                                                                      .trailing = clear,
                                                                      .height = 32,
                                                                      .name = "ema-desk-search"}
                                                          .build(),
                                                      200, 32),
                                            "ema-desk-search-box"),
                                  ui::Alignment::centerRight)};
  live.freshness = [](ui::BuildContext& c) -> std::optional<DeskScanFreshness> {
    const EmaScannerState& s = c.watch(emaScannerProvider);
    if (!s.response) return std::nullopt;
    // The date is the trading day of the reply, not the time it arrived, which results passes on
    // as its own asOf.
    return DeskScanFreshness{.live = false, .asOf = deskTimeOf(s.response->date)};
  };
  live.onReset = [controller](ui::BuildContext& c) -> std::function<void()> {
    const EmaScannerState& s = c.watch(emaScannerProvider);
    if (!s.response) return {};
    EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
    return [n, controller] {
      // The order counts: setSector only starts its timer, and setDate stops that timer and scans
      // with both cleared, so the two take one scan. The tests matter for the sector, since
      // setSector(nullopt) would start a scan even with no sector set.
      controller->setText("");
      n->setFilter(EmaSignalFilter::all);
      if (n->state().sector) n->setSector(std::nullopt);
      if (n->state().date) n->setDate(std::nullopt);
    };
  };
  live.filters = [this](ui::BuildContext& c) { return deskFilters(c); };
  live.results = [this, controller](ui::BuildContext& c) {
    const EmaScannerState& s = c.watch(emaScannerProvider);
    const std::string term = c.watch(search_);
    EmaScannerNotifier* n = &c.notifier(emaScannerProvider);
    DeskScanResults<EmaScannerRow> r;
    if (s.response) r.rows = searchRows(s.visibleRows(), term);
    r.loading = s.isLoading && !s.response;
    r.refreshing = s.isRescanning;
    // The error does not take the rows away: those of the held reply are already in r.rows.
    if (s.error) {
      r.error = *s.error;
      r.onRetry = [n] { n->refresh(); };
    }
    r.asOf = s.lastUpdated;
    const EmaSignalFilter filter = s.filter;
    DeskEmpty empty{.icon = "search-x", .title = deskResultTitle(0, filter, term)};
    // One way out is offered at a time, the search first, then the sector, then the signal. With a
    // term and a sector both set, "Clear search" comes up, and "All sectors" only if the table is
    // still empty after it. With none of them there is no action.
    if (!term.empty()) {
      empty.title = "0 matches";
      empty.actionLabel = "Clear search";
      empty.onAction = [controller] { controller->setText(""); };
    } else if (s.sector) {
      empty.actionLabel = "All sectors";
      empty.onAction = [n] { n->setSector(std::nullopt); };
    } else if (filter != EmaSignalFilter::all) {
      empty.actionLabel = "All signals";
      empty.onAction = [n] { n->setFilter(EmaSignalFilter::all); };
    }
    r.emptyAfter = empty;
    r.countLabel = [filter, term](std::size_t count) {
      return deskResultTitle(count, filter, term);
    };
    // Before the first reply the table still needs headings, so the usual EMA, 9 and 30 stand in.
    const std::string indicator = s.response ? s.response->indicator : "ema";
    const int fast = s.response ? s.response->fast : 9;
    const int slow = s.response ? s.response->slow : 30;
    // The table and the legend name the periods the chart draws: a reply without its periods
    // still reads EMA 9 and EMA 30.
    const int shownFast = fast > 0 ? fast : 9;
    const int shownSlow = slow > 0 ? slow : 30;
    r.columnsFor = [indicator, shownFast, shownSlow, filter](double width) {
      return emaColumns(indicator, shownFast, shownSlow, filter, width);
    };
    r.symbolOf = [](const EmaScannerRow& row) { return row.symbol; };
    // Each filter has a key of its own, since deskColumnsFor may give it other columns.
    r.tableKey = "ema-" + filterKey(filter);
    r.detailTitle = "Signal";
    r.detail = [shownFast, shownSlow](ui::BuildContext& dc, const EmaScannerRow& row) {
      return emaDesktopWhy(dc, row, shownFast, shownSlow);
    };
    r.chartLabel = "Indicator chart";
    r.rowHeight = 44;
    return r;
  };
  return frame_.build(ctx, std::move(live));
}

}  // namespace veltaro
