/*
 * Turns the state of a market scanner into widgets: result cards and a stock sheet for the phone,
 * and an inspector, table columns, filters and a chart dialog for the desktop. Data flows one way,
 * from the provider's MarketScannerState through these builders, while taps go back through the
 * MarketScannerNotifier, whose changes rebuild the consumers that watch the state. A stock's
 * levels come from the scan row or from the symbol detail loaded later, so most blocks choose
 * between the two. What must outlast a rebuild, such as opacity and animation progress, lives in
 * memory objects passed in or captured by the builders.
 */
#include "app/features/market_scanners/widgets/level_scanner_widgets.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/css_duration.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/slot.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/state_views.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/charts/widgets/feature_chart_card.h"
#include "app/features/market_scanners/utils/level_labels.h"
#include "app/features/market_scanners/widgets/level_preview_paint.h"
#include "app/features/scanner_views/widgets/scanner_kit.h"

namespace veltaro {

namespace {

// The desktop has its own pair of greens for the brand tone, one for each theme, where the phone's
// widgets use kBrandGreen.
Color deskBrand(const DeskPalette& p) {
  return p.isDark ? Color::hex(0x009E72) : Color::hex(0x007A58);
}

// Works byte by byte, which suits the ASCII labels and symbols it is given. The cast to unsigned
// char is needed because std::toupper is undefined for a negative char.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Carries a day across as its count since the epoch, so a Day one day after the epoch becomes
// serial 1. dayOf is the reverse, and both depend on CalendarDay counting from that same epoch. No
// day stays no day.
std::optional<CalendarDay> calendarDayOf(std::optional<Day> day) {
  if (!day) return std::nullopt;
  return CalendarDay::fromSerial(day->time_since_epoch().count());
}

Day dayOf(const CalendarDay& day) {
  return Day(std::chrono::days(day.serial()));
}

// The reply's own date comes first, so the day shown belongs to the rows on screen. The day asked
// for is the fallback, and it is none when the latest session is wanted.
std::optional<Day> responseDay(const MarketScannerState& s) {
  if (s.response && s.response->date) return localDay(*s.response->date);
  return s.query.date;
}

// Scales the colour's own alpha instead of replacing it: a colour at 0.35 painted with a factor of
// 1 stays at 0.35. The held part of floatBar depends on this.
void setColor(const Cairo::RefPtr<Cairo::Context>& cr, Color c, double factor) {
  cr->set_source_rgba(c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha * factor);
}

Gtk::Widget* panel(Gtk::Widget* child, Insets insets = Insets::all(12)) {
  return ScannerPanel{.child = child, .insets = insets}.build();
}

Gtk::Widget* tintBadge(const std::string& label, Color color) {
  return ui::box(ui::text(label, AppTextStyle::text11Bold().color(color), {.maxLines = 1}),
                 BoxStyle{.color = color.withOpacityFactor(0.14),
                          .radius = Corners(10),
                          .padding = Insets::symmetric(8, 3),
                          .border = Border{1, color.withOpacityFactor(0.4)}});
}

// A row of chips that wraps.
template <typename T>
Gtk::Widget* chipRow(const std::vector<std::pair<T, std::string>>& options,
                     const std::function<bool(const T&)>& selected,
                     const std::function<void(const T&)>& onTap, const std::string& prefix) {
  ui::Children chips;
  for (const auto& [value, label] : options) {
    chips.push_back(ui::named(
        ScannerQuickChip{
            .label = label, .selected = selected(value), .onTap = [onTap, value] { onTap(value); }}
            .build(),
        prefix + label));
  }
  return ui::wrap(chips, {.spacing = 8, .runSpacing = 8});
}

// The empty text stands for "all": none.
std::optional<std::string> orNone(const std::string& v) {
  return v.empty() ? std::nullopt : std::optional<std::string>(v);
}

// A single-choice list whose empty value means none.
Gtk::Widget* optionalChoice(std::vector<DeskOption<std::string>> options,
                            const std::optional<std::string>& selected,
                            std::function<void(std::optional<std::string>)> set) {
  // None and the empty string stand for each other here. No selection marks the option whose value
  // is empty, such as "All", and picking that option passes none to the setter.
  return DeskOptionList<std::string>{
      .options = std::move(options),
      .selected = selected.value_or(""),
      .onSelect = [set = std::move(set)](const std::string& v) { set(orNone(v)); }}
      .build();
}

// Three keys have words of their own, and the rest take the period label with a capital first
// letter. The test is on the exact key, so "1M" is Monthly while a lower-case "1m" goes to the
// period label.
std::string timeframeWord(const std::string& key) {
  if (key == "1D") return "Daily";
  if (key == "1W") return "Weekly";
  if (key == "1M") return "Monthly";
  return capitalizeFirst(periodLabel(key));
}

std::string ratioText(double r) {
  return formatNumber(r);
}

}  // namespace

// The phone's colour for a tone. The switch has no default, so a compiler that warns about
// unhandled enum values will point here when a tone is added; the return after it covers a value
// outside the enum.
Color levelPhoneColor(LevelTone tone) {
  switch (tone) {
    case LevelTone::gain:
      return AppColors::gain();
    case LevelTone::loss:
      return AppColors::loss();
    case LevelTone::brand:
      return kBrandGreen;
    case LevelTone::info:
      return AppColors::info();
    case LevelTone::amber:
      return kAmberTone;
    case LevelTone::secondary:
      return AppColors::textSecondary();
  }
  return kBrandGreen;
}

// The same tones taken from the desktop palette passed in, where amber is the palette's warning
// colour. A new tone has to be added both here and in levelPhoneColor, or it falls back to the
// brand colour on one of the two.
Color levelDeskColor(const DeskPalette& p, LevelTone tone) {
  switch (tone) {
    case LevelTone::gain:
      return p.gain;
    case LevelTone::loss:
      return p.loss;
    case LevelTone::brand:
      return deskBrand(p);
    case LevelTone::info:
      return p.info;
    case LevelTone::amber:
      return p.warning;
    case LevelTone::secondary:
      return p.textSecondary;
  }
  return deskBrand(p);
}

// ----- Phone filters
// ------------------------------------------------------------------------------

// ----- Phone results
// ------------------------------------------------------------------------------

Gtk::Widget* levelLoadingCard(const std::string& label) {
  return ScannerLoadingCard{.message = label, .spinnerSize = 20, .spinnerStroke = std::nullopt}
      .build();
}

Gtk::Widget* levelErrorCard(const std::string& title, const std::string& message,
                            std::function<void()> onRetry) {
  return ScannerErrorCard{.title = title,
                          .message = message,
                          .onRetry =
                              [onRetry = std::move(onRetry)] {
                                ui::Haptics::selectionClick();
                                // The test lets a caller leave out the retry: calling an empty
                                // std::function would throw.
                                if (onRetry) onRetry();
                              }}
      .build();
}

namespace {

// No rows: the icon on a brand-green disc, then the title and the message, centred.
Gtk::Widget* levelEmptyPrompt(const std::string& icon, const std::string& title,
                              const std::string& message) {
  return ui::named(
      ScannerEmptyCard{.title = title, .message = message, .icon = icon, .disc = kBrandGreen}
          .build(),
      "level-empty");
}

// Lays the metrics out three to a row. Five metrics make a row of three and a row of two plus an
// empty third slot; four make a row of three and a last one whose single cell takes the whole
// width. An empty list gives an empty column.
Gtk::Widget* metricGrid(const std::vector<LevelMetric>& metrics) {
  ui::Children rows;
  for (std::size_t at = 0; at < metrics.size(); at += 3) {
    const std::size_t end = std::min(metrics.size(), at + 3);
    ui::Children cells;
    for (std::size_t i = at; i < end; ++i) {
      cells.push_back(ui::expanded(
          ui::column({ui::text(upper(metrics[i].label),
                               AppTextStyle::text10Medium().textTertiary().letterSpacing(0.6),
                               {.maxLines = 1, .ellipsis = false, .wrap = false}),
                      ui::gap(3),
                      ui::text(metrics[i].value, AppTextStyle::text13SemiBold().textPrimary(),
                               {.maxLines = 1})})));
    }
    // A row of two keeps the third slot, so its cells line up with the row above.
    if (end - at == 2) cells.push_back(ui::expanded(ui::gap(1)));
    rows.push_back(ui::row(cells, {.spacing = 10}));
  }
  return ui::column(rows, {.spacing = 12});
}

// A card for one scan row: an accent dot, the symbol with its company, a badge when the row has
// one, and the kind's metrics below. The sector stands in when the company name is empty. The tap
// keeps its own copies of the row and the callback, because the references passed in may be gone
// by the time the card is tapped.
Gtk::Widget* resultCard(MarketScannerKind kind, const MarketScannerRow& row,
                        const std::function<void(const MarketScannerRow&)>& onOpen) {
  const Color accent = levelPhoneColor(levelRowAccent(kind, row));
  const auto badge = levelPrimaryBadge(kind, row);
  const std::string sub = row.companyName().empty() ? row.sector() : row.companyName();
  Gtk::Widget* head = ui::row(
      {ui::align(
           ui::box(nullptr,
                   BoxStyle{.color = accent, .radius = Corners(4), .minWidth = 8, .minHeight = 8}),
           ui::Alignment::center),
       ui::gap(10),
       ui::expanded(ui::column(
           {ui::text(row.symbol(), AppTextStyle::text15Bold().textPrimary(), {.maxLines = 1}),
            ui::text(sub, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
       badge ? tintBadge(badge->label, levelPhoneColor(badge->tone)) : nullptr});
  Gtk::Widget* body =
      ScannerPanel{.child = ui::column({head, ui::gap(12), metricGrid(levelMetricsFor(kind, row))}),
                   .insets = Insets::all(14),
                   .elevated = true}
          .build();
  return ui::tap(body, [onOpen, row] { onOpen(row); }, {.name = "level-row-" + row.symbol()});
}

}  // namespace

// Picks what to show by testing the state in a fixed order: nothing asked yet, first scan running,
// first scan failed, no reply at all, failed rescan over old rows, then the reply itself. Each
// test relies on the ones before it, so a new case has to be put in the right place. Once there is
// a reply its rows stay on screen while a rescan runs or after it fails. The memory may be null,
// in which case the list doesn't fade.
Gtk::Widget* levelResultsSection(const MarketScannerState& s, MarketScannerNotifier& notifier,
                                 std::function<void(const MarketScannerRow&)> onOpen,
                                 std::function<void()> onRetry, LevelFilterMemory* memory) {
  MarketScannerNotifier* n = &notifier;
  const MarketScannerKind kind = s.kind;
  // Before the first scan has been applied the wording follows the kind of scanner, while the scan
  // itself has a single label for all kinds.
  if (!s.hasApplied && !s.response) {
    const char* label = kind == MarketScannerKind::pivot            ? "Loading pivots..."
                        : kind == MarketScannerKind::capitalization ? "Loading companies..."
                                                                    : "Loading levels...";
    return levelLoadingCard(label);
  }
  if (s.isScanning && !s.response) return levelLoadingCard("Scanning the market...");
  if (s.scanError && !s.response) {
    return levelErrorCard("Scan did not finish", *s.scanError, std::move(onRetry));
  }
  // Without a scan, an error or a reply there is nothing to report, so an empty gap fills the
  // slot. From here on the reply can be dereferenced.
  if (!s.response) return ui::gap(0);
  if (s.scanError) {
    // A failed rescan: the rows stay, marked with when they arrived.
    MarketScannerState shown = s;
    // Clearing the error in the copy is what ends the recursion, since the inner call then passes
    // this branch and draws the rows as usual. The memory is not handed on, so in this state the
    // list is drawn at its target opacity straight away.
    shown.scanError.reset();
    // The retry is copied into the notice here, before the original is moved into the inner call.
    Gtk::Widget* notice = staleNoticeWidget(s.lastUpdated, onRetry);
    return ui::column(
        {notice, ui::gap(10),
         levelResultsSection(shown, notifier, std::move(onOpen), std::move(onRetry))});
  }
  const MarketScannerResponse& r = *s.response;
  // The chosen level counts for the pivot scanner alone, so a level in another kind's query
  // changes neither the empty text nor the count line.
  const bool levelChosen = kind == MarketScannerKind::pivot && s.query.pivotLevel;
  if (r.results.empty()) {
    if (levelChosen) {
      return levelEmptyPrompt(
          "search-x", "No stocks around " + pivotLevelLabel(*s.query.pivotLevel) + " right now",
          "No stock is trading near its " + *s.query.pivotLevel +
              " level. Try another level, a wider band, or \u201cAll\u201d.");
    }
    return levelEmptyPrompt("search-x", "No stocks match these filters",
                            "Try widening the band, a different sector, or fewer levels.");
  }
  ui::Children parts;
  // How many stocks lie at each Fibonacci level, a chip per level. The row scrolls sideways rather
  // than wrapping, so many levels do not push the results down.
  if (kind == MarketScannerKind::fibonacci && !r.levelCounts.empty()) {
    ui::Children chips;
    for (const auto& c : r.levelCounts) {
      chips.push_back(ui::box(
          ui::row({ui::text(c.label, AppTextStyle::text12Medium().textPrimary()), ui::gap(6),
                   ui::align(ui::box(ui::text(std::to_string(c.count),
                                              AppTextStyle::text11Bold().color(kBrandGreen)),
                                     BoxStyle{.color = kBrandGreen.withOpacityFactor(0.15),
                                              .radius = Corners(8),
                                              .padding = Insets::symmetric(6, 1)}),
                             ui::Alignment::center)}),
          BoxStyle{.color = AppColors::surface(),
                   .radius = Corners(15),
                   .padding = Insets::symmetric(10, 0),
                   .border = Border{1, AppColors::border()},
                   .minHeight = 30}));
    }
    parts.push_back(
        ui::scroll(ui::row(chips, {.spacing = 8}), {.vertical = false, .horizontal = true}));
    parts.push_back(ui::gap(12));
  }
  // With 25 rows out of a total of 120 this reads "25 of 120 matches"; with a pivot level chosen
  // the last word gives way to "around" and the level's label.
  const std::string count =
      std::to_string(r.results.size()) + " of " + std::to_string(r.total()) +
      (levelChosen ? " around " + pivotLevelLabel(*s.query.pivotLevel) : " matches");
  ui::Children line{ui::text(count, AppTextStyle::text13SemiBold().textPrimary())};
  // A rescan over existing rows is marked here by a small spinner, beside the count of the rows
  // still shown, instead of replacing them with a loading card.
  if (s.isScanning) {
    line.push_back(ui::gap(8));
    line.push_back(ui::spinner(12, kBrandGreen));
    line.push_back(ui::gap(4));
    line.push_back(ui::text("Updating\u2026", AppTextStyle::text12Medium().color(kBrandGreen)));
  }
  line.push_back(ui::spacer());
  // These two kinds can be scanned for a past day, so their count line ends in a date selector. It
  // shows the reply's day but takes "latest" from the query: with no day in the query it is the
  // latest session, whatever date the reply carries.
  if (kind == MarketScannerKind::fibonacci || kind == MarketScannerKind::supportResistance) {
    const auto shown = responseDay(s);
    line.push_back(ScannerDateSelector{
        .date = calendarDayOf(shown),
        .isLatest = !s.query.date,
        .onPick =
            [n] {
              // The picker opens over the app window at the chosen
              // day, else the data's.
              ScannerDateSelector::pickDate(
                  nullptr, calendarDayOf(levelPickerDay(n->state().query, n->state().response)),
                  [n](std::optional<CalendarDay> day) {
                    // When the picker hands back no day the query is left alone; none is not
                    // passed on, because for setDate it means going back to the latest session.
                    if (day) n->setDate(dayOf(*day));
                  });
            },
        .onClear = [n] { n->setDate(std::nullopt); },
        .enabled = !s.isScanning}
                       .build());
  }
  parts.push_back(ui::row(line));
  parts.push_back(ui::gap(10));
  ui::Children cards;
  for (const auto& row : r.results) cards.push_back(resultCard(kind, row, onOpen));
  Gtk::Widget* list = ui::named(ui::column(cards, {.spacing = 10}), "level-results");
  // Rows from before a running scan are dimmed to 0.45. The exchange stores the new target and
  // returns the previous one, so the list built when a scan starts begins at 1.0 and the list
  // built when it ends begins at 0.45. Each build makes a new list, so without the memory the
  // start would equal the target and nothing would fade.
  const double to = s.isScanning ? 0.45 : 1.0;
  const double from = memory != nullptr ? std::exchange(memory->resultsOpacity, to) : to;
  list->set_opacity(from);
  if (from != to) {
    // The handler, and with it the tween, lives as long as the list; it fades once, when the
    // list is first shown.
    auto fade = std::make_shared<ui::Tween>();
    list->signal_map().connect(sigc::track_obj(
        [list, fade, from, to, started = std::make_shared<bool>(false)] {
          // The map signal comes again whenever the list is hidden and shown, so this flag, shared
          // by the calls, keeps the fade to the first one.
          if (std::exchange(*started, true)) return;
          // The tween's value runs from 0 to 1 and is mapped to the opacity: from 1.0 to 0.45,
          // halfway gives 1.0 - 0.55 * 0.5 = 0.725.
          fade->start(*list, 180, Curve::easeInOut,
                      [list, from, to](double v) { list->set_opacity(from + (to - from) * v); });
        },
        *list));
  }
  parts.push_back(list);
  return ui::column(parts);
}

// ----- Detail blocks
// --------------------------------------------------------------------------------

namespace {

Gtk::Widget* infoNote(const std::string& text) {
  return panel(
      ui::row({ui::icon("info", 16, AppColors::textTertiary()), ui::gap(8),
               ui::expanded(ui::text(text, AppTextStyle::text13Regular().textSecondary()))}),
      Insets::all(14));
}

// The phone's pivot detail: two tiles for the next resistance and support, then a panel with a
// painted rail beside a row per level. A price of 0 or less counts as unknown and leaves out the
// tiles, the percentages and the price marker, while the levels are still listed.
Gtk::Widget* pivotLadder(const nlohmann::json& detail, double price) {
  const auto levels = pivotLadderLevels(detail);
  if (levels.empty()) return infoNote("No pivot levels available for this stock yet.");
  const auto nearest = pivotNearestIndex(levels, price);
  ui::Children parts;
  if (price > 0) {
    // Each side can be missing, as when the price is above the highest level, and its tile is then
    // left out. The other tile takes the full width.
    const auto up = pivotNextResistance(levels, price);
    const auto down = pivotNextSupport(levels, price);
    auto tile = [&](const std::string& title, const LevelEntry& l, Color c) {
      return ui::expanded(ui::box(
          ui::column(
              {ui::row({ui::icon(title == "Next resistance" ? "arrow-up" : "arrow-down", 12, c),
                        ui::gap(4),
                        ui::text(title,
                                 AppTextStyle::text11Medium().color(AppColors::textTertiary()))}),
               ui::gap(4),
               ui::row({ui::text(l.name, AppTextStyle::text15Bold().color(c)), ui::gap(6),
                        ui::text(pctAway(price, l.value) + " away",
                                 AppTextStyle::text12Medium().textSecondary(), {.maxLines = 1})})}),
          BoxStyle{.color = c.withOpacityFactor(0.08),
                   .radius = Corners(12),
                   .padding = Insets::all(10),
                   .border = Border{1, c.withOpacityFactor(0.22)}}));
    };
    ui::Children tiles;
    if (up) tiles.push_back(tile("Next resistance", levels[*up], AppColors::loss()));
    if (down) tiles.push_back(tile("Next support", levels[*down], AppColors::gain()));
    if (!tiles.empty()) {
      parts.push_back(ui::row(tiles, {.spacing = 8}));
      parts.push_back(ui::gap(10));
    }
  }
  // The rail: a dot per level and the price placed by value between the first and last.
  std::vector<std::pair<double, Color>> dots;
  // The dots are copied out as values and colours because the painting function runs long after
  // the levels of this call are gone.
  for (const auto& l : levels) dots.push_back({l.value, levelPhoneColor(l.tone)});
  const Color rail = AppColors::border();
  const Color marker = AppColors::textPrimary();
  // The rail is 30 high per level, the same height as the rows built below, which is what lines
  // its dots up with the rows. Change both together.
  const int height = static_cast<int>(30 * levels.size());
  auto* railArea = ui::paint(
      [dots, price, rail, marker](const Cairo::RefPtr<Cairo::Context>& cr, double W, double H) {
        const std::size_t n = dots.size();
        if (n == 0) return;
        const double step = H / static_cast<double>(n), x = W / 2;
        // Gives the centre of row i: seven levels in a height of 210 have a step of 30, so the
        // dots lie at 15, 45 and so on to 195.
        auto y = [&](std::size_t i) { return static_cast<double>(i) * step + step / 2; };
        cr->set_line_width(2);
        setColor(cr, rail, 1);
        cr->move_to(x, y(0));
        cr->line_to(x, y(n - 1));
        cr->stroke();
        for (std::size_t i = 0; i < n; ++i) {
          const Color c = dots[i].second;
          setColor(cr, c, 1 * 0.9);
          cr->arc(x, y(i), 3.2, 0, 2 * M_PI);
          cr->fill();
        }
        const double first = dots.front().first, last = dots.back().first;
        // With a single level, or the same value at both ends, the division below would be by
        // zero, so the marker is left out.
        if (price > 0 && first != last) {
          // A price beyond the outermost levels is held at the end of the rail instead of being
          // drawn off it. Taking the min and max of the two ends makes the clamp valid whichever
          // end is the higher.
          const double clamped = std::clamp(price, std::min(first, last), std::max(first, last));
          // Linear by value between the two end dots: with 110 first, 90 last and a price of 105
          // the share is 5 / 20 = 0.25, so between y 15 and 195 the marker lies at 60.
          const double py = y(0) + (y(n - 1) - y(0)) * (first - clamped) / (first - last);
          setColor(cr, marker, 1);
          cr->arc(x, py, 4.5, 0, 2 * M_PI);
          cr->fill();
          setColor(cr, marker, 1 * 0.18);
          cr->arc(x, py, 7, 0, 2 * M_PI);
          cr->fill();
        }
      },
      {.width = 26, .height = height});
  ui::Children rows;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const auto& l = levels[i];
    const Color c = levelPhoneColor(l.tone);
    ui::Children cells{
        ui::box(ui::center(ui::text(l.name, AppTextStyle::text11Bold().color(c))),
                BoxStyle{.color = c.withOpacityFactor(0.14), .radius = Corners(7), .minWidth = 34}),
        ui::gap(10), ui::text(rupeeText(l.value), AppTextStyle::text14SemiBold().textPrimary()),
        ui::spacer()};
    // The index is optional, and an empty one equals no i, so without a nearest level no row gets
    // the mark.
    if (nearest == i) {
      cells.push_back(ui::box(
          ui::text("NEAREST", AppTextStyle::text10Bold().color(kBrandGreen).letterSpacing(0.5)),
          BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                   .radius = Corners(8),
                   .padding = Insets::symmetric(6, 2)}));
      cells.push_back(ui::gap(6));
    }
    if (price > 0) {
      // A fixed width with the text at its end keeps the percentages in a column, whatever their
      // length.
      cells.push_back(
          ui::sized(ui::text(pctAway(price, l.value),
                             AppTextStyle::text11Medium().color(AppColors::textTertiary()),
                             {.align = ui::TextAlign::end}),
                    52, -1));
    }
    rows.push_back(ui::sized(ui::row(cells), -1, 30));
  }
  parts.push_back(panel(ui::row({railArea, ui::gap(12), ui::expanded(ui::column(rows))}),
                        Insets::only(12, 14, 12, 12)));
  return ui::column(parts);
}

Gtk::Widget* statCell(const std::string& label, const std::string& value,
                      std::optional<Color> color = std::nullopt) {
  // A figure of the stat grid: the upper-case label over its value on the surface colour.
  return ui::expanded(ui::box(
      ui::column(
          {ui::text(
               upper(label),
               AppTextStyle::text10Medium().color(AppColors::textTertiary()).letterSpacing(0.6),
               {.maxLines = 1}),
           ui::gap(scaledPx(2)),
           ui::text(
               value,
               AppTextStyle().size(13).weight(600).color(color.value_or(AppColors::textPrimary())),
               {.maxLines = 1})}),
      BoxStyle{.color = AppColors::surface(),
               .radius = Corners(scaled(12)),
               .padding = Insets::symmetric(scaled(10), scaled(8)),
               .border = Border{1, AppColors::border()}}));
}

// A grid row of stat cells, 8 design units apart.
Gtk::Widget* statRow(ui::Children cells) {
  return ui::row(std::move(cells), {.spacing = scaledPx(8)});
}

Gtk::Widget* legendDot(Color color, const std::string& text) {
  return ui::row({ui::box(nullptr, BoxStyle{.color = color,
                                            .radius = Corners(scaled(3.5)),
                                            .minWidth = scaled(7),
                                            .minHeight = scaled(7)}),
                  ui::gap(scaledPx(6)),
                  ui::text(text, AppTextStyle::text11Medium().textSecondary(), {.maxLines = 1})});
}

// The desktop inspector's legend entry: a 7 px dot, a 5 px gap and the label as a caption.
Gtk::Widget* deskLegendDot(const DeskPalette& p, Color color, const std::string& text) {
  return ui::row(
      {ui::box(nullptr,
               BoxStyle{.color = color, .radius = Corners(3.5), .minWidth = 7, .minHeight = 7}),
       ui::gap(5), ui::text(text, DeskText::caption(p), {.maxLines = 1})});
}

// The float bar: tradable and held parts side by side, each at least a sliver.
Gtk::Widget* floatBar(double ratio, Color tradable, Color held, double height) {
  // The weights set the split, not the raw ratio: weights of 3 and 1 on a bar 200 wide give a
  // split at 150. Both must not be 0, as their sum is the divisor.
  const auto [a, b] = capFloatWeights(ratio);
  return ui::paint(
      [a, b, tradable, held, height](const Cairo::RefPtr<Cairo::Context>& cr, double W, double) {
        const double split = W * a / (a + b), r = height / 2;
        cr->begin_new_sub_path();
        cr->arc(W - r, r, r, -M_PI / 2, M_PI / 2);
        cr->arc(r, r, r, M_PI / 2, 3 * M_PI / 2);
        cr->close_path();
        // The rounded outline becomes the clip, so the two plain rectangles painted after it get
        // round outer ends and a straight edge where they meet. The clip has to be set before
        // either is filled.
        cr->clip();
        setColor(cr, tradable, 1);
        cr->rectangle(0, 0, split, height);
        cr->fill();
        setColor(cr, held, 1);
        cr->rectangle(split, 0, W - split, height);
        cr->fill();
      },
      {.height = static_cast<int>(height)});
}

// Wraps paintSizeScale in a drawing area with room for the marker's halo at the sides. Without the
// overflow, the halo of a very small or very large company would be cut at the end of the track.
Gtk::Widget* sizeScale(double cap, const SizeScaleColors& colors, int height) {
  return ui::paint([cap, colors](const Cairo::RefPtr<Cairo::Context>& cr, double W,
                                 double H) { paintSizeScale(cr, W, H, cap, colors); },
                   {.height = height, .overflow = kSizeScaleHalo});
}

Gtk::Widget* detailCaption(const std::string& icon, const std::string& caption) {
  return ui::row(
      {ui::icon(icon, 13, AppColors::textSecondary()), ui::gap(6),
       ui::text(caption,
                AppTextStyle::text11SemiBold().color(AppColors::textTertiary()).letterSpacing(1.1),
                {.maxLines = 1, .ellipsis = false, .wrap = false})});
}

// The capitalization detail: the size scale, the float bar, and a grid of four figures. It reads
// the symbol detail or, when that is absent, the scan row's own fields, which go by the same
// names.
Gtk::Widget* capDetail(const nlohmann::json& d) {
  // A missing or unreadable field counts as 0, so the block is still built. A market cap of 0 then
  // simply has no marker on the scale.
  auto num = [&](const char* k) { return asDouble(member(d, k)).value_or(0); };
  const double cap = num("marketCap"), listed = num("listedShares"), floated = num("floatedShares");
  // Gives the ratio for the bar and the percentage, and the held shares for the legend. Both come
  // from one call, so the bar and the texts agree with each other.
  const CapFloat f = capFloat(listed, floated);
  Gtk::Widget* scale = panel(
      ui::column({ui::row({detailCaption("ruler", "SIZE SCALE"), ui::spacer(),
                           ui::text(compactMoney(cap), AppTextStyle::text12Bold().textPrimary())}),
                  ui::gap(scaledPx(14)),
                  ui::named(sizeScale(cap,
                                      {kAmberTone, AppColors::info(), kBrandGreen,
                                       AppColors::textPrimary(), AppColors::border()},
                                      scaledPx(34)),
                            "cap-size-scale"),
                  ui::gap(scaledPx(8)),
                  ui::row({legendDot(kAmberTone, "Small"), ui::spacer(),
                           legendDot(AppColors::info(), "Medium"), ui::spacer(),
                           legendDot(kBrandGreen, "Large")})}),
      Insets::only(scaled(12), scaled(14), scaled(14), scaled(14)));
  Gtk::Widget* tradable = panel(
      ui::column({ui::row({detailCaption("pie-chart", "FREELY TRADABLE"), ui::spacer(),
                           ui::text(capFloatPercent(f.ratio),
                                    AppTextStyle::text13Bold().color(kBrandGreen))}),
                  ui::gap(scaledPx(12)),
                  ui::named(floatBar(f.ratio, kBrandGreen,
                                     AppColors::textTertiary().withOpacityFactor(0.35), scaled(12)),
                            "cap-float-bar"),
                  ui::gap(scaledPx(10)),
                  ui::row({legendDot(kBrandGreen, "Tradable " + compactQty(floated)), ui::spacer(),
                           legendDot(AppColors::textTertiary().withOpacityFactor(0.6),
                                     "Held " + compactQty(f.held))})}),
      Insets::only(scaled(12), scaled(14), scaled(14), scaled(14)));
  return ui::column({scale, ui::gap(scaledPx(14)), tradable, ui::gap(scaledPx(14)),
                     statRow({statCell("Market cap", compactMoney(cap)),
                              statCell("Free float", compactMoney(num("floatMarketCap")))}),
                     ui::gap(scaledPx(8)),
                     statRow({statCell("Total shares", compactQty(listed)),
                              statCell("Tradable shares", compactQty(floated))})});
}

// The Fibonacci detail: three figures about the move, then a panel with a row per level. The level
// whose label equals nearestLevelLabel is shown as the hit, in the brand colour with a tint and a
// target icon.
Gtk::Widget* fibDetail(const nlohmann::json& d) {
  const std::string trend = asString(member(d, "trend"));
  const std::string nearest = asString(member(d, "nearestLevelLabel"));
  // A missing trend is shown as a dash, while a missing size or distance is shown as 0.
  ui::Children parts{statRow(
      {statCell("Trend", trend.empty() ? "\u2014" : levelTitle(trend)),
       statCell("Move size", plainFixed(asDouble(member(d, "swingSizePct")).value_or(0), 1) + "%"),
       statCell("Away", percentText(asDouble(member(d, "distancePct")).value_or(0)))})};
  const nlohmann::json* levels = member(d, "levels");
  ui::Children lines;
  if (levels && levels->is_array()) {
    for (const auto& e : *levels) {
      // An entry that is not an object is passed over, so one odd entry doesn't lose the rest of
      // the list.
      if (!e.is_object()) continue;
      const std::string label = asString(member(e, "label"));
      // The match is made on the label text, not on the price or the ratio, so both labels must be
      // written the same way.
      const bool hit = label == nearest;
      const Color tone = hit ? kBrandGreen : AppColors::textSecondary();
      // A 12 high band between lines (design units), its line in the border colour at half
      // strength.
      if (!lines.empty()) {
        // The band is added ahead of a row and only when there is one above it, so none is left at
        // the top or the bottom. At a scale of 1 it is 5 above, the line of 1, and 12 - 5 - 1 = 6
        // below, 12 in all.
        lines.push_back(ui::named(
            ui::padding(ui::divider({.color = AppColors::border().withOpacityFactor(0.5)}),
                        Insets::only(scaledPx(5), 0, scaledPx(12) - scaledPx(5) - 1, 0)),
            "level-band"));
      }
      Gtk::Widget* chip = ui::box(
          ui::center(ui::text(label, AppTextStyle::text11Bold().color(tone), {.maxLines = 1})),
          BoxStyle{.color = tone.withOpacityFactor(0.13),
                   .radius = Corners(scaled(7)),
                   .padding = Insets::symmetric(4, 3)});
      // A common least width for the chips starts the prices at the same x when the labels differ
      // in length.
      chip->set_size_request(scaledPx(46), -1);
      lines.push_back(ui::box(
          ui::row({chip, ui::gap(scaledPx(12)),
                   ui::text(rupeeText(asDouble(member(e, "price")).value_or(0)),
                            AppTextStyle::text14SemiBold().textPrimary()),
                   ui::spacer(), hit ? ui::icon("target", scaledPx(15), kBrandGreen) : nullptr}),
          BoxStyle{.color = hit ? std::optional<Color>(kBrandGreen.withOpacityFactor(0.08))
                                : std::nullopt,
                   .radius = Corners(scaled(10)),
                   .padding = Insets::symmetric(scaled(10), scaled(9))}));
    }
  }
  // Without usable levels the panel is left out altogether, since an empty one would still show
  // its frame.
  if (!lines.empty()) {
    parts.push_back(ui::gap(scaledPx(12)));
    parts.push_back(panel(ui::column(lines), Insets::symmetric(scaled(12), scaled(8))));
  }
  return ui::column(parts);
}

// The support and resistance detail: the rows in the order srLadderRows gives them, each with its
// side, its price, where it comes from and its distance. Support is in the gain colour and
// resistance in the loss colour, as in the preview.
Gtk::Widget* srDetail(const nlohmann::json& d) {
  ui::Children rows;
  for (const SrLadderRow& r : srLadderRows(d)) {
    const Color c = r.support() ? AppColors::gain() : AppColors::loss();
    // A 12 high band between rows, its line in the border colour at half strength.
    if (!rows.empty()) {
      rows.push_back(
          ui::named(ui::padding(ui::divider({.color = AppColors::border().withOpacityFactor(0.5)}),
                                Insets::only(5, 0, 6, 0)),
                    "level-band"));
    }
    // The icon tells an anchor level from the other origins, which share the hand. A distance of
    // exactly 0 is written out as "0.00%" here rather than through percentText.
    rows.push_back(ui::padding(
        ui::row(
            {tintBadge(r.support() ? "S" : "R", c), ui::gap(12),
             ui::column({ui::text(rupeeText(r.price), AppTextStyle::text14SemiBold().textPrimary()),
                         ui::gap(2),
                         ui::row({ui::icon(r.origin == "anchor" ? "anchor" : "hand", 11,
                                           AppColors::textTertiary()),
                                  ui::gap(4),
                                  ui::text(r.caption(), AppTextStyle::text10Regular().color(
                                                            AppColors::textTertiary()))})}),
             ui::spacer(),
             ui::text(r.distancePct == 0 ? "0.00%" : percentText(r.distancePct),
                      AppTextStyle::text12SemiBold().color(c))}),
        Insets::symmetric(4, 8)));
  }
  return panel(ui::column(rows), Insets::symmetric(12, 8));
}

}  // namespace

// Chooses the detail drawing for the kind. The JSON may be the symbol detail or a scan row's own
// fields, so the blocks behind it must cope with members that are missing. The price matters to
// the pivot ladder alone; the other blocks ignore it.
Gtk::Widget* levelDetailBlock(MarketScannerKind kind, const nlohmann::json& detail, double price) {
  switch (kind) {
    case MarketScannerKind::pivot:
      return pivotLadder(detail, price);
    case MarketScannerKind::capitalization:
      return capDetail(detail);
    case MarketScannerKind::fibonacci:
      return fibDetail(detail);
    case MarketScannerKind::supportResistance:
      return srDetail(detail);
  }
  return nullptr;
}

namespace {

// The chart that goes with a scanner, or none for capitalization, which has no levels to draw.
// Callers use the missing value to leave out the chart and its gap, or to open no dialog.
std::optional<FeatureChartKind> chartKindOf(MarketScannerKind kind) {
  switch (kind) {
    case MarketScannerKind::pivot:
      return FeatureChartKind::pivot;
    case MarketScannerKind::fibonacci:
      return FeatureChartKind::fibonacci;
    case MarketScannerKind::supportResistance:
      return FeatureChartKind::supportResistance;
    case MarketScannerKind::capitalization:
      break;
  }
  return std::nullopt;
}

}  // namespace

namespace {

Gtk::Widget* bigStat(const std::string& label, const std::string& value, Color color) {
  return ui::column(
      {ui::text(label,
                AppTextStyle::text10Medium().color(AppColors::textTertiary()).letterSpacing(1.0),
                {.maxLines = 1, .align = ui::TextAlign::center}),
       ui::gap(4),
       ui::text(value, AppTextStyle::text15Bold().color(color),
                {.maxLines = 1, .align = ui::TextAlign::center})});
}

// The detail's price when it has one above 0, else the row's.
double sheetPrice(const MarketSymbolDetail* d, const MarketScannerRow& row) {
  // The detail's JSON is wrapped as a row so that both prices are read by the same ltp(). With a
  // detail price of 0 and a row price of 412.5 the sheet shows 412.5, so a detail without a price
  // can't blank the figure.
  const double detail = d ? MarketScannerRow(d->json()).ltp() : 0;
  return detail > 0 ? detail : row.ltp();
}

// The sheet's figures: the price and change (from the detail once it is there) and the scan's
// own key figure.
Gtk::Widget* sheetFigures(MarketScannerKind kind, const MarketScannerRow& row,
                          const nlohmann::json& source, double price) {
  // The change is read from the JSON passed in, which switches from the row to the detail once
  // that has loaded; the third figure below is read from the scan row in both cases.
  const auto change = levelChangePct(source);
  std::string changeText = "\u2014";
  Color changeColor = AppColors::textTertiary();
  if (change) {
    // A plus is put in front of zero and above, while a negative number brings its own sign: 1.5
    // becomes "+1.50%" and -1.5 becomes "-1.50%". A change of exactly 0 is thus shown as a gain,
    // and a missing one as a grey dash.
    changeText = (*change >= 0 ? "+" : "") + plainFixed(*change, 2) + "%";
    changeColor = *change >= 0 ? AppColors::gain() : AppColors::loss();
  }
  const LevelStat third = levelHeaderThirdStat(kind, row);
  auto rule = [] { return ui::divider({.color = AppColors::border(), .vertical = true}); };
  return panel(
      ui::row({ui::expanded(bigStat("PRICE", price == 0 ? "\u2014" : rupeeText(price),
                                    AppColors::textPrimary())),
               rule(), ui::expanded(bigStat("CHANGE", changeText, changeColor)), rule(),
               ui::expanded(bigStat(third.label, third.value, levelPhoneColor(third.tone)))},
              {.spacing = 8}),
      Insets::symmetric(10, 12));
}

// The preview card's drawing grows in over 560 ms when first shown and again when the readout's
// situation changes; a rebuild with the same situation keeps it drawn.
struct PreviewMemory {
  // The key of the readout last built. It starts empty, so the first real key counts as a change
  // and starts the growth.
  std::string key;
  // Where the drawing stands, from 0 to 1. The painter reads it at each draw, so a rebuilt card
  // goes on showing the drawing complete once this has reached 1.
  double progress = 0;
  // Kept here rather than in the card, because each rebuild makes new widgets and the animation
  // needs an owner that outlasts them.
  ui::Tween tween;
  // The readout line: a new headline fades in over 240 ms, rising from a fifth of its height
  // below, while the old one sinks away.
  std::shared_ptr<ui::SwitchMemory> readout = std::make_shared<ui::SwitchMemory>();
};

// Builds the preview card, or returns null for capitalization, which has no drawing. It is called
// again at each rebuild of the sheet's upper part, and the shared memory tells a new situation
// from a mere rebuild. Each drawing function captures copies of what it needs, since it runs
// later, when the state may have changed.
Gtk::Widget* previewCard(MarketScannerKind kind, const MarketScannerState& s,
                         const MarketScannerRow& row,
                         const std::shared_ptr<PreviewMemory>& memory) {
  const LevelPreviewReadout r = levelPreviewReadout(kind, s.query, row);
  const Color tone = levelPhoneColor(r.tone);
  const bool restart = memory->key != r.key;
  memory->key = r.key;
  // Progress goes back to 0 before the drawing area is made; otherwise its first frame could show
  // the new situation complete and then jump back.
  if (restart) memory->progress = 0;

  std::function<void(const Cairo::RefPtr<Cairo::Context>&, double, double, double)> draw;
  switch (kind) {
    case MarketScannerKind::pivot: {
      const auto signal = levelRowSignal(row);
      draw = [signal](const auto& cr, double w, double h, double p) {
        paintPivotPreview(cr, w, h, signal, p);
      };
      break;
    }
    case MarketScannerKind::fibonacci: {
      // With no nearest level in the row, -1 goes into the set. It stands for none, as the drawn
      // ratios are not negative, so no line is highlighted.
      std::set<double> highlighted{asDouble(row.field("nearestLevel")).value_or(-1)};
      std::vector<double> levels;
      // Until the discovery has loaded the list stays empty, and paintFibPreview then draws its
      // own five default levels.
      if (s.discovery) levels = s.discovery->fibonacciLevels(s.query.mode);
      draw = [highlighted, levels](const auto& cr, double w, double h, double p) {
        paintFibPreview(cr, w, h, highlighted, levels, p);
      };
      break;
    }
    case MarketScannerKind::supportResistance: {
      const std::string zone = asString(row.field("kind"));
      const double proximity = s.query.proximity;
      draw = [zone, proximity](const auto& cr, double w, double h, double p) {
        paintSrPreview(cr, w, h, zone, proximity, p);
      };
      break;
    }
    case MarketScannerKind::capitalization:
      return nullptr;
  }
  // The painter holds the memory weakly and so doesn't keep it alive; if it has gone, nothing is
  // drawn.
  std::weak_ptr<PreviewMemory> weak = memory;
  Gtk::DrawingArea* drawing = ui::paint(
      [weak, draw](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        if (auto m = weak.lock()) draw(cr, w, h, m->progress);
      },
      {.height = 96});
  // Covers a new situation and also a rebuild that comes before the growth has ended. In the
  // second case the new drawing area has no animation of its own yet, so one is started for it.
  if (restart || memory->progress < 1) {
    // The tween waits for the area to be mapped, so the growth isn't spent before there is
    // something to see. Each step stores the progress first and then asks for a redraw, which
    // reads it back.
    drawing->signal_map().connect([memory, drawing] {
      memory->tween.start(*drawing, 560, Curve::easeOutCubic, [memory, drawing](double t) {
        memory->progress = t;
        drawing->queue_draw();
      });
    });
  }
  Gtk::Widget* top = ui::row(
      {ui::icon("scan-line", 14, kBrandGreen), ui::gap(6),
       ui::text("PREVIEW", AppTextStyle::text11Bold().color(kBrandGreen).letterSpacing(1.2),
                {.maxLines = 1, .ellipsis = false, .wrap = false}),
       ui::spacer(),
       ui::text(r.context,
                AppTextStyle::text11Regular().color(AppColors::textTertiary()).letterSpacing(0.4),
                {.maxLines = 1})});
  // The two Fibonacci readouts have their own icons, which the pivot breakout and breakdown
  // share; every other readout has one of its own.
  const std::string icon = r.key == "pivot-breakout" || r.key == "fib-row-up" ? "trending-up"
                           : r.key == "pivot-breakdown" || r.key.starts_with("fib-row-")
                               ? "trending-down"
                           : r.key == "pivot-near"    ? "crosshair"
                           : r.key == "pivot-all"     ? "rows-3"
                           : r.key == "sr-support"    ? "arrow-up-from-line"
                           : r.key == "sr-resistance" ? "arrow-down-to-line"
                                                      : "layers";
  Gtk::Widget* readout =
      ui::row({ui::icon(icon, 16, tone), ui::gap(8),
               ui::expanded(ui::text(r.headline, AppTextStyle::text13SemiBold().color(tone),
                                     {.maxLines = 1})),
               ui::text(r.caption, AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                        {.maxLines = 1})});
  // The switch goes by the headline: when a rebuild brings the same one, the row is replaced
  // without the fade, even if the caption differs.
  readout = ui::animatedSwitch(r.headline, readout,
                               {.durationMs = 240,
                                .inCurve = Curve::easeOut,
                                .outCurve = Curve::easeOut,
                                .slideFraction = 0.2,
                                .memory = memory->readout});
  return ui::box(ui::column({top, ui::gap(10), drawing, ui::gap(10), readout}),
                 BoxStyle{.color = AppColors::card(),
                          .gradient = Gradient{.colors = {kBrandGreen.withOpacityFactor(0.08),
                                                          Color::transparent()},
                                               .angle = 135},
                          .radius = Corners(16),
                          .padding = Insets::all(14),
                          .border = Border{1, kBrandGreen.withOpacityFactor(0.22)}});
}

}  // namespace

// Opens the phone's sheet for a scan row. It asks for the symbol's detail first, then shows at
// once what the row already knows; the detail comes in later through the provider that the sheet's
// consumers watch. The sheet closes with a result, and the page change happens in onClosed, after
// the sheet, rather than in the button's own handler.
void showLevelStockSheet(ui::BuildContext& ctx, MarketScannerKind kind,
                         const MarketScannerRow& row) {
  ui::Haptics::selectionClick();
  // The sheet is built after this call has returned, so its builder captures the container instead
  // of ctx, which is only borrowed here.
  ProviderContainer* c = &ctx.container();
  c->notifier(marketScannerProvider(kind)).loadDetail(row.symbol());
  const std::string symbol = row.symbol();
  // Details are looked up, and the loading symbol is compared, by the upper-case symbol. The
  // symbol as the row gives it is kept apart for the route.
  std::string key = symbol;
  for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Made once per sheet and shared by the rebuilds of its upper part. If it were made inside the
  // consumer, each state change would start the preview's growth again.
  auto memory = std::make_shared<PreviewMemory>();
  ctx.overlay().showSheet(
      [c, kind, row, key, memory](ui::ModalRef modal) -> Gtk::Widget* {
        // A fresh context with just the container, enough for the consumers and the chart to watch
        // providers without leaning on the page that opened the sheet.
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        // Figures, preview and detail follow the notifier (the detail arriving); the chart is
        // made once.
        Gtk::Widget* upper = ui::consumer(root, [kind, row, key, memory](ui::BuildContext& b) {
          const MarketScannerState& s = b.watch(marketScannerProvider(kind));
          const MarketSymbolDetail* d = s.detailFor(key);
          const double price = sheetPrice(d, row);
          // The row's own JSON fills the figures until the detail arrives, so the sheet is never
          // without them.
          ui::Children parts{sheetFigures(kind, row, d ? d->json() : row.json(), price)};
          if (Gtk::Widget* preview = previewCard(kind, s, row, memory)) {
            parts.push_back(ui::gap(14));
            parts.push_back(preview);
          }
          return ui::column(parts);
        });
        Gtk::Widget* lower = ui::consumer(root, [kind, row, key, modal](ui::BuildContext& b) {
          const MarketScannerState& s = b.watch(marketScannerProvider(kind));
          const MarketSymbolDetail* d = s.detailFor(key);
          const double price = sheetPrice(d, row);
          // The loading card is shown only while this symbol's detail is on its way and none is
          // held yet. Once a detail exists it stays on screen, even if it is being loaded again.
          Gtk::Widget* block = !d && s.loadingDetailSymbol == key
                                   ? levelLoadingCard("Loading levels...")
                                   // The row's own fields stand in when the detail failed.
                                   : levelDetailBlock(kind, d ? d->json() : row.json(), price);
          Gtk::Widget* open = ui::tap(
              ui::box(
                  ui::center(ui::row({ui::text("Open " + row.symbol() + " details",
                                               AppTextStyle::text14SemiBold().color(kBrandGreen)),
                                      ui::gap(6), ui::icon("arrow-right", 16, kBrandGreen)})),
                  BoxStyle{.color = kBrandGreen.withOpacityFactor(0.14),
                           .radius = Corners(14),
                           .padding = Insets::symmetric(12, 13),
                           .border = Border{1, kBrandGreen.withOpacityFactor(0.3)}}),
              [modal] {
                ui::Haptics::lightImpact();
                // The string is the message to onClosed, which compares it with "open". The two
                // must stay the same, or the button would only close the sheet.
                modal.close(std::string("open"));
              },
              {.name = "level-sheet-open"});
          return ui::column({block, ui::gap(16), open});
        });
        ui::Children parts{upper};
        if (auto chart = chartKindOf(kind)) {
          parts.push_back(ui::gap(16));
          parts.push_back(FeatureChartCard{
              .kind = *chart,
              .symbol = row.symbol(),
              .height = 232,
              // The chart draws the levels the detail block lists.
              .adjustSignals = [kind, row, key](ui::BuildContext& b, StockSignals& signals) {
                const MarketScannerState& s = b.watch(marketScannerProvider(kind));
                // The same choice of detail or row as in the lower part, which keeps the chart's
                // lines and the listed levels the same.
                const MarketSymbolDetail* d = s.detailFor(key);
                useScanLevels(kind, d ? d->json() : row.json(), signals);
              }}.build(root));
        }
        // 16 below the chart; without one (capitalization) the detail is 14 below the figures.
        parts.push_back(ui::named(ui::gap(chartKindOf(kind) ? 16 : 14), "level-sheet-detail-gap"));
        parts.push_back(lower);
        return ui::padding(ui::column(parts), Insets::only(14, 18, 24, 18));
      },
      {.color = AppColors::background(),
       .radius = Corners::top(22),
       .outline = true,
       .onClosed =
           [symbol, alive = ctx.lifetime()](std::any result) {
             // The pointer form of any_cast gives null when the result is empty or of another
             // type, so closing the sheet in another way falls through without a page change. The
             // lifetime check keeps the route from being opened after the page behind the sheet
             // has gone.
             const auto* r = std::any_cast<std::string>(&result);
             if (alive.alive() && r != nullptr && *r == "open") {
               StockDetailRoute{.symbol = symbol}.push();
             }
           },
       .barrierColor = Color::hex(0x000000).withOpacityFactor(0.55),
       // Opens at 88 % of the height and is dragged between 50 % and 95 %.
       .drag = SheetDrag{.initial = 0.88, .min = 0.5, .max = 0.95},
       // The symbol, its name and the badge stay above the scrolling rest.
       .header = [kind, row](ui::ModalRef) -> Gtk::Widget* {
         // The header comes from the row alone and so needs no consumer. A row without a badge
         // shows the scanner's title in its place, still in the row's accent colour.
         const auto badge = levelPrimaryBadge(kind, row);
         Gtk::Widget* header = ui::row(
             {ui::expanded(ui::column(
                  {ui::text(row.symbol(), AppTextStyle::text18Bold().textPrimary()),
                   ui::text(row.companyName().empty() ? row.sector() : row.companyName(),
                            AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})})),
              tintBadge(badge ? badge->label : marketScannerKindTitle(kind),
                        levelPhoneColor(levelRowAccent(kind, row)))});
         return ui::column({ui::padding(header, Insets::only(4, 18, 12, 18)),
                            ui::divider({.color = AppColors::border()})});
       },
       .followTheme = true});
}

// ----- Desktop inspector
// ---------------------------------------------------------------------------

namespace {

// One line of the desktop ladder. The pivot, Fibonacci and support/resistance branches of the
// inspector all turn their levels into this form, so deskLadder needs to know nothing about the
// scanner.
struct DeskLevel {
  std::string name;
  double value = 0;
  Color color;
  // A short remark beside the value. It may be empty, and on the nearest level it gives way to
  // "Nearest".
  std::string note;
};

Gtk::Widget* deskBox(const DeskPalette& p, const std::string& title, const std::string& subtitle,
                     Gtk::Widget* child) {
  return ui::box(
      ui::column({ui::row({ui::text(title, DeskText::overline(p)), ui::gap(8),
                           ui::expanded(ui::text(
                               subtitle, DeskText::caption(p),
                               {.maxLines = 1, .ellipsis = true, .align = ui::TextAlign::end}))}),
                  ui::gap(8), child}),
      BoxStyle{.radius = Corners(8),
               .padding = Insets::symmetric(12, 10),
               .border = Border{1, p.border}});
}

// Levels from the highest to the lowest, with the last price's row among them: before the first
// level at or below it, or last when every level is above it.
Gtk::Widget* deskLadder(const DeskPalette& p, const std::string& title, const std::string& subtitle,
                        std::vector<DeskLevel> levels, double price, const std::string& nearest) {
  // The list is taken by value, so the caller's order is untouched. The stable sort keeps levels
  // of equal value in the order they were given.
  std::stable_sort(levels.begin(), levels.end(),
                   [](const DeskLevel& a, const DeskLevel& b) { return a.value > b.value; });
  ui::Children rows;
  // Starts as placed when there is no price above 0, which keeps the LTP row out of the ladder.
  // Written as a negation, it treats a NaN price as missing too.
  bool pricePlaced = !(price > 0);
  auto priceRow = [&] {
    return ui::sized(
        ui::row(
            {ui::sized(ui::text("LTP", DeskText::overline(p).color(p.text).weight(600)), 56, -1),
             ui::expanded(ui::box(
                 nullptr, BoxStyle{.color = p.text.withOpacityFactor(0.55), .minHeight = 1.5})),
             ui::gap(8), ui::text(DeskFormat::price(price), DeskText::number(p))}),
        -1, 26);
  };
  for (const auto& l : levels) {
    // With levels 110, 105 and 95 and a price of 100, the LTP row goes in just before 95. At a
    // price of exactly 105 it goes before 105, because an equal level counts as at or below.
    if (!pricePlaced && l.value <= price) {
      rows.push_back(priceRow());
      pricePlaced = true;
    }
    // The name has to match the nearest label exactly. An empty label marks no line, not even one
    // whose own name is empty.
    const bool hit = !nearest.empty() && l.name == nearest;
    const std::string note = hit ? "Nearest" : l.note;
    AppTextStyle noteStyle = DeskText::caption(p);
    if (hit) noteStyle = noteStyle.color(l.color).weight(600);
    AppTextStyle valueStyle = DeskText::number(p);
    if (hit) valueStyle = valueStyle.weight(700);
    // The last cell is the distance seen from the price, signed: a level of 105 at a price of 100
    // gives 5 percent, one of 95 gives -5. It is left blank without a price, which also avoids
    // dividing by 0.
    Gtk::Widget* line =
        ui::row({ui::slot(DeskScanTag{.text = l.name, .color = l.color}.build(), 52,
                          ui::Alignment::centerLeft),
                 ui::text(DeskFormat::price(l.value), valueStyle), ui::gap(8),
                 ui::expanded(ui::text(note, noteStyle, {.maxLines = 1, .ellipsis = true})),
                 ui::text(price > 0 ? DeskFormat::percent((l.value - price) / price * 100) : "",
                          DeskText::numberSmall(p, p.textMuted))});
    rows.push_back(ui::padding(
        ui::sized(
            ui::box(line, BoxStyle{.color = hit ? std::optional<Color>(l.color.withOpacityFactor(
                                                      p.isDark ? 0.12 : 0.08))
                                                : std::nullopt,
                                   .radius = Corners(6),
                                   .padding = Insets::symmetric(4, 0)}),
            -1, 28),
        Insets::symmetric(0, 1)));
  }
  if (!pricePlaced) rows.push_back(priceRow());
  return deskBox(p, title, subtitle, ui::column(rows));
}

// The ladder's stand-in while its levels load: four bars of 150, 173, 196 and 159.
Gtk::Widget* deskLadderLoading(const DeskPalette& p, const std::string& title) {
  ui::Children bars;
  for (int i = 0; i < 4; ++i) {
    bars.push_back(
        ui::align(DeskSkeleton{.width = 150.0 + (23 * i) % 60, .height = 12, .radius = 6}.build(),
                  ui::Alignment::centerLeft));
  }
  return deskBox(p, title, "Loading", ui::column(bars, {.spacing = 10}));
}

// The value is already in percent and isn't multiplied: 1.234 becomes "1.23%".
std::string pct2(double v) {
  return plainFixed(v, 2) + "%";
}

std::string shortDate(std::optional<ScanMoment> t) {
  return DeskFormat::date(t);
}

}  // namespace

// The desktop inspector's account of why a stock is in the list: a callout with the main finding,
// the ladder or figures of the kind, then a table of facts. It watches the provider, so it is
// built again when the detail arrives or the query changes. The palette is read inside the
// consumer, so a rebuild picks up the current one.
Gtk::Widget* levelDeskWhy(ui::BuildContext& ctx, MarketScannerKind kind,
                          const MarketScannerRow& row) {
  return ui::consumer(ctx, [kind, row](ui::BuildContext& c) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const MarketScannerState& s = c.watch(marketScannerProvider(kind));
    const MarketSymbolDetail* detail = s.detailFor(row.symbol());
    // The notifier's loading symbol is expected in upper case, so the row's symbol is brought to
    // that form. A detail already held counts as loaded, whatever is in flight.
    const bool loading =
        !detail && s.loadingDetailSymbol && *s.loadingDetailSymbol == upper(row.symbol());
    ui::Children parts;
    std::vector<DeskScanFact> facts;
    switch (kind) {
      case MarketScannerKind::pivot: {
        // The levels in the scan row come first, being the ones the scan itself used for its
        // signal and nearest level. The detail's are read only when the row brings none.
        auto map = pivotLevelMap(row.field("levels"));
        if (map.empty() && detail) map = pivotLevelMap(member(detail->json(), "levels"));
        std::vector<DeskLevel> levels;
        for (const auto& [k, v] : map) {
          // The first letter of the lower-case key gives the side: r is a resistance and s a
          // support, and others, such as pp, are neutral. Keys must not be empty here.
          const Color col = k[0] == 'r' ? p.loss : k[0] == 's' ? p.gain : p.textSecondary;
          levels.push_back({pivotLevelLabel(k), v, col, {}});
        }
        const std::string nearestKey = asString(row.field("nearestLevel"));
        const std::string nearest = nearestKey.empty() ? "" : pivotLevelLabel(nearestKey);
        // The levels shown are the reply's: live only when it says so, even just after the
        // switch to live mode while the last session's reply still stands.
        const bool live = s.response ? s.response->live : s.query.isLive;
        // The callout falls through four cases: a breakout, a breakdown, another signal, which
        // reads as near a level, and no signal, where only the nearest level is named. A signal
        // without a level uses the plain word, such as "Breakout" instead of "Broke above" and the
        // level.
        const auto sig = pivotSignal(row);
        std::string title;
        Color color = p.textSecondary;
        if (sig && sig->kind == "breakout") {
          title = sig->level ? "Broke above " + pivotLevelLabel(*sig->level) : "Breakout";
          color = p.gain;
        } else if (sig && sig->kind == "breakdown") {
          title = sig->level ? "Slipped below " + pivotLevelLabel(*sig->level) : "Breakdown";
          color = p.loss;
        } else if (sig) {
          title = nearest.empty() ? "Near a level" : "Near " + nearest;
          color = deskBrand(p);
        } else {
          title = nearest.empty() ? "No level close by" : "Nearest " + nearest;
        }
        parts.push_back(DeskScanCallout{.title = title, .icon = "target", .color = color}.build());
        // With no levels in the row or the detail, the ladder is left out and the callout and
        // facts still stand.
        if (!levels.empty()) {
          parts.push_back(deskLadder(p, "Pivot levels",
                                     live ? "" : capitalizeFirst(deskPeriodWord(s.query.timeframe)),
                                     levels, row.ltp(), nearest));
        }
        if (auto zone = pivotZone(row)) facts.push_back({"Price sits", *zone, std::nullopt});
        facts.push_back({"Method", pivotMethodLabel(s.query.method), std::nullopt});
        // In live mode the reply names the session its levels were worked out from. Otherwise the
        // row's own source period is used, and only when both of its ends can be read, so half a
        // range is not shown.
        if (live && s.response && s.response->basedOn) {
          facts.push_back({"Levels from", shortDate(s.response->basedOn), std::nullopt});
        } else if (auto from = asDate(row.field("sourceFrom"))) {
          if (auto to = asDate(row.field("sourceTo"))) {
            facts.push_back({"Levels from",
                             DeskFormat::date(*from) + " to " + DeskFormat::date(*to),
                             std::nullopt});
          }
        }
        break;
      }
      case MarketScannerKind::fibonacci: {
        const std::string trend = asString(row.field("trend"));
        const std::string nearest = asString(row.field("nearestLevelLabel"));
        std::vector<DeskLevel> levels;
        const nlohmann::json* list = row.field("levels");
        if (list && list->is_array()) {
          for (const auto& e : *list) {
            const auto price = e.is_object() ? asDouble(member(e, "price")) : std::nullopt;
            // An entry without a price above 0 can't be placed on the ladder and is left out. The
            // test before it keeps member() from being asked about something that is not an
            // object.
            if (!price || *price <= 0) continue;
            const std::string label = asString(member(e, "label"));
            levels.push_back(
                {label, *price, label == nearest ? deskBrand(p) : p.textSecondary, {}});
          }
        }
        // A trend other than up or down is not known: no direction is claimed for it.
        const Color color = trend == "up" ? p.gain : trend == "down" ? p.loss : p.textSecondary;
        const std::string word = trend == "up" ? "uptrend" : trend == "down" ? "downtrend" : "";
        // A nearest label X in an uptrend gives "At X, uptrend", and without a trend just "At X".
        // With no label the trend stands alone as "Uptrend", and with neither the text below takes
        // over.
        std::string title = nearest.empty() ? capitalizeFirst(word) : "At " + nearest;
        if (!nearest.empty() && !word.empty()) title += ", " + word;
        if (title.empty()) title = "Trend not known";
        parts.push_back(
            DeskScanCallout{.title = title, .icon = "trending-up", .color = color}.build());
        if (!levels.empty()) {
          parts.push_back(deskLadder(p, "Fibonacci levels", deskFibModeLabel(s.query.mode), levels,
                                     row.ltp(), nearest));
        }
        // From here on a fact is added only when its field can be read, apart from the distance,
        // which every row gets. The table therefore grows and shrinks with the data instead of
        // filling up with dashes.
        if (auto price = asDouble(row.field("nearestLevelPrice"))) {
          facts.push_back(
              {nearest.empty() ? "Level" : "Level " + nearest, DeskFormat::price(*price), {}});
        }
        facts.push_back({"Away", pct2(row.distancePct()), {}});
        if (auto size = asDouble(row.field("swingSizePct")))
          facts.push_back({"Move size", plainFixed(*size, 1) + "%", {}});
        if (auto low = asDouble(row.field("swingLow")))
          facts.push_back(
              {"Swing low",
               DeskFormat::price(*low) + ", " + shortDate(asDate(row.field("swingLowDate"))),
               {}});
        if (auto high = asDouble(row.field("swingHigh")))
          facts.push_back(
              {"Swing high",
               DeskFormat::price(*high) + ", " + shortDate(asDate(row.field("swingHighDate"))),
               {}});
        if (auto bars = asInt(row.field("swingBars")))
          facts.push_back({"Bars in move", std::to_string(*bars), {}});
        break;
      }
      case MarketScannerKind::capitalization: {
        // One source is chosen for all the figures below, so that shares and values from two
        // different moments aren't mixed. The detail is used only if it really has a market cap;
        // otherwise the row is.
        const nlohmann::json& src =
            detail && detail->json().contains("marketCap") ? detail->json() : row.json();
        std::string tier = asString(member(src, "tier"));
        // The detail can lack the tier, and the row's is then used, so the callout and the colour
        // keep their meaning.
        if (tier.empty()) tier = asString(row.field("tier"));
        auto num = [&](const char* k) { return asDouble(member(src, k)).value_or(0); };
        const double cap = num("marketCap"), listed = num("listedShares"),
                     floated = num("floatedShares");
        // Without listed shares the ratio is 0 rather than a division by 0, and a float larger
        // than the listing is cut to 1: 120 of 100 shares counts as the whole.
        const double ratio = listed > 0 ? std::clamp(floated / listed, 0.0, 1.0) : 0;
        const Color tc = levelDeskColor(p, tierTone(tier));
        parts.push_back(DeskScanCallout{
            .title = tierLabel(tier) + " company", .icon = "building-2", .color = tc}
                            .build());
        // The track colour follows the theme: a faint white on dark, a faint dark tone on light.
        // It serves for the scale's ticks and for the held part of the float bar.
        const Color track =
            p.isDark ? Color::hex(0xFFFFFF).withOpacityFactor(0.12) : Color::argb(0x170F172A);
        parts.push_back(deskBox(
            p, "Size", deskRupees(cap),
            ui::column({sizeScale(cap, {p.warning, p.info, deskBrand(p), p.text, track}, 30),
                        ui::gap(6),
                        ui::row({deskLegendDot(p, p.warning, "Small"), ui::spacer(),
                                 deskLegendDot(p, p.info, "Medium"), ui::spacer(),
                                 deskLegendDot(p, deskBrand(p), "Large")})})));
        Gtk::Widget* bar = floatBar(ratio, kBrandGreen, track, 8);
        // Below a tenth the share gets one decimal, where a whole number would be too coarse:
        // 0.073 gives "7.3%" and 0.42 gives "42%". The held shares can't go below 0 when the float
        // exceeds the listing. The upper limit is kept at 0 or more as well, because std::clamp
        // needs its low end no higher than its high end.
        parts.push_back(deskBox(
            p, "Free float", plainFixed(ratio * 100, ratio < 0.1 ? 1 : 0) + "%",
            ui::column(
                {bar, ui::gap(8),
                 ui::row({deskLegendDot(p, kBrandGreen, "Float " + DeskFormat::compact(floated)),
                          ui::spacer(),
                          deskLegendDot(
                              p, p.textMuted,
                              "Held " + DeskFormat::compact(std::clamp(
                                            listed - floated, 0.0, std::max(listed, 0.0))))})})));
        facts.push_back({"Market cap", deskRupees(cap), tc});
        facts.push_back({"Float cap", deskRupees(num("floatMarketCap")), {}});
        facts.push_back({"Shares", DeskFormat::compact(listed), {}});
        facts.push_back({"Float shares", DeskFormat::compact(floated), {}});
        break;
      }
      case MarketScannerKind::supportResistance: {
        const auto support = row.supportZone();
        const auto resistance = row.resistanceZone();
        // srNear picks the zone the stock is near and tells whether it is the support one. The
        // zone can be missing, and the flag has no use then, so the branches below test the zone
        // first.
        const auto [supportSide, zone] = srNear(row);
        const std::string kindText = asString(row.field("kind"));
        std::string title;
        std::optional<std::string> body;
        Color color;
        // Has to come first: a row between two zones may also have a nearer one, and would
        // otherwise be described by that side alone.
        if (kindText == "both" && support && resistance) {
          title = "Between support and resistance";
          color = p.info;
        } else if (!zone) {
          // Without a zone the row describes a single level, so the side comes from its kind. What
          // is not a resistance is treated as a support, both in the title and in the colour.
          const bool res = kindText == "resistance";
          color = res ? p.loss : p.gain;
          if (asString(row.field("origin")) == "anchor") {
            std::string a = deskAnchorLabel(asString(row.field("anchorType")));
            // The label goes on in the middle of a sentence after "Near", so it is put in lower
            // case. One that begins with a digit is left as it is: a label such as "52W high"
            // would keep its capital.
            if (!a.empty() && !std::isdigit(static_cast<unsigned char>(a[0]))) {
              for (char& ch : a)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
            title = "Near " + a;
          } else {
            title = res ? "Near resistance" : "Near support";
          }
          // The price and distance go in the body only here, since in the other cases the title or
          // the facts give the zone's range.
          body = DeskFormat::price(asDouble(row.field("level"))) + ", " + pct2(row.distancePct()) +
                 " away";
        } else {
          title =
              std::string(supportSide ? "Near support " : "Near resistance ") + zoneRange(*zone);
          color = supportSide ? p.gain : p.loss;
        }
        parts.push_back(
            DeskScanCallout{.title = title, .body = body, .icon = "layers", .color = color}
                .build());
        // Both zones are listed when the row has them, not just the near one. The two distances
        // are worded from the price's side: above its support, below its resistance.
        if (support) {
          facts.push_back({"Support", zoneRange(*support), p.gain});
          facts.push_back({"Price above it", pct2(support->distancePct), {}});
          facts.push_back({"Touches", std::to_string(support->touches), {}});
        }
        if (resistance) {
          facts.push_back({"Resistance", zoneRange(*resistance), p.loss});
          facts.push_back({"Price below it", pct2(resistance->distancePct), {}});
          facts.push_back({"Touches", std::to_string(resistance->touches), {}});
        }
        if (zone && zone->lastTouch)
          facts.push_back({"Last touch", shortDate(zone->lastTouch), {}});
        break;
      }
    }
    // The facts come before the support and resistance ladder, which may still be loading. A
    // ladder that arrives later is added below and doesn't move what is being read.
    parts.push_back(DeskScanFacts{.facts = facts}.build());
    if (kind == MarketScannerKind::supportResistance) {
      std::vector<DeskLevel> levels;
      // This ladder is built from the detail alone, as the scan row's zones are already covered by
      // the facts.
      if (detail) {
        for (const auto& l : srInspectorLevels(detail->json())) {
          levels.push_back({l.name, l.value, levelDeskColor(p, l.tone), l.note});
        }
      }
      // Levels come first, then the loading bars, then the error, so an old error can't hide
      // levels that are there. A detail that loaded with no levels shows nothing, as there is
      // neither a wait nor a failure to report.
      if (!levels.empty()) {
        parts.push_back(deskLadder(p, "Nearest levels", "", levels, row.ltp(), ""));
      } else if (loading) {
        parts.push_back(deskLadderLoading(p, "Nearest levels"));
      } else if (!detail && s.detailError) {
        parts.push_back(ui::text("Couldn't load levels", DeskText::caption(p)));
      }
    }
    return ui::column(parts, {.spacing = 12});
  });
}

// ----- Desktop columns
// ----------------------------------------------------------------------------

std::vector<DeskColumn<MarketScannerRow>> levelDeskColumns(
    MarketScannerKind kind, const std::optional<MarketScannerResponse>& response, double width,
    const DeskPalette& palette) {
  using Row = MarketScannerRow;
  using Cols = DeskScanCols<Row>;
  using Key = std::optional<DeskSortKey>;
  using Number = std::optional<double>;
  // A copy for the cell callbacks, which run whenever the table draws a row, long after the
  // reference passed in may have ended. The colours stay those of this call, so a change of theme
  // needs the columns built again.
  const DeskPalette p = palette;
  auto num = [](const Row& r, const char* k) { return asDouble(r.field(k)); };
  // The callback keeps the bare pointer, not a copy of the text, so k has to outlive the columns.
  // The calls below pass string literals, which do.
  auto field = [num](const char* k) { return [num, k](const Row& r) { return num(r, k); }; };
  auto price = [](double v) { return DeskFormat::price(v); };
  // Shows a dash for a price of 0 or below, where the plain formatter beside it would print the
  // number.
  auto priceOr = [](double v) { return v > 0 ? DeskFormat::price(v) : std::string("-"); };
  auto compact = [](double v) { return DeskFormat::compact(v); };
  // A missing number becomes a missing sort key instead of 0, so the table can tell "no value"
  // from a real zero.
  auto keyOf = [](std::optional<double> v) -> Key {
    if (!v) return std::nullopt;
    return *v;
  };
  auto tag = [](const std::string& text, Color color, const std::string& icon = "") {
    return ui::align(DeskScanTag{.text = text, .color = color, .icon = icon}.build(),
                     ui::Alignment::centerLeft);
  };
  // The nearest pivot level's price, from the row's levels.
  auto levelPrice = [](const Row& r) -> Number {
    // The key is put in lower case to match the keys of the level map, so "R1" in the row finds
    // "r1". If the map has no such level the cell has no price.
    const std::string key = asciiLower(asString(r.field("nearestLevel")));
    for (const auto& [k, v] : pivotLevelMap(r.field("levels"))) {
      if (k == key) return v;
    }
    return std::nullopt;
  };
  // A tag column whose rows without a tag show and sort as "-".
  auto tagColumn = [](std::string label, std::function<std::optional<std::string>(const Row&)> text,
                      std::function<Color(const Row&)> color, Cols::Text icon = {}) {
    // The same text function fills the cell and, through a copy of it, the sort key. Rows are
    // therefore sorted by the words shown, and those without a tag group together under the dash.
    return Cols::tag(std::move(color), std::move(label), text, 104, std::move(icon),
                     [text](const Row& r) -> Key { return text(r).value_or("-"); });
  };
  // A column that the kit has no factory for: numeric, of the fixed width given.
  auto plain = [](LevelColumn c, std::string label) {
    return DeskColumn<Row>{
        .label = std::move(label), .width = levelColumnWidth(c), .numeric = true};
  };
  // Builds one column for its id. The callbacks take the helper functions by value, because they
  // outlive this call; only this builder itself, used before the function returns, captures by
  // reference.
  auto build = [&](LevelColumn c) -> DeskColumn<Row> {
    // A column without a fixed width gives 0 here, and the factories below are handed that number.
    const double w = levelColumnWidth(c).value_or(0);
    switch (c) {
      case LevelColumn::stock:
        return Cols::stock([](const Row& r) { return r.companyName(); },
                           [](const Row& r) { return r.symbol(); });
      case LevelColumn::sector:
        return Cols::text(
            "Sector",
            [](const Row& r) { return r.sector().empty() ? "-" : deskSectorName(r.sector()); }, w);
      case LevelColumn::priceSits:
        return Cols::text(
            "Price sits", [](const Row& r) { return pivotZone(r).value_or("-"); }, w);
      case LevelColumn::ltp:
        return Cols::ltp(
            [](const Row& r) -> Number {
              // A price of 0 means that none is known, so the row has no value in this column
              // rather than sorting as the cheapest stock.
              if (!(r.ltp() > 0)) return std::nullopt;
              return r.ltp();
            },
            "LTP", w);
      case LevelColumn::change:
        return Cols::change(field("changePct"), w);
      case LevelColumn::levelPrice:
        return Cols::number(price, "Level price", levelPrice, w);
      case LevelColumn::marketCap:
        return Cols::number([](double v) { return deskRupees(v); }, "Market cap",
                            field("marketCap"), w);
      case LevelColumn::floatCap:
        return Cols::number([](double v) { return deskRupees(v); }, "Float cap",
                            field("floatMarketCap"), w, {}, true, "Free float market cap");
      case LevelColumn::floatPct:
        return Cols::number([](double v) { return plainFixed(v, 0) + "%"; }, "Float %",
                            [num](const Row& r) -> Number {
                              const double listed = num(r, "listedShares").value_or(0);
                              // Without listed shares there is no share to show, and the test also
                              // avoids dividing by 0. 30 million floated of 120 million listed
                              // gives 25.
                              if (!(listed > 0)) return std::nullopt;
                              return num(r, "floatedShares").value_or(0) / listed * 100;
                            },
                            w, {}, true);
      case LevelColumn::shares:
        return Cols::number(compact, "Shares", field("listedShares"), w, {}, true);
      case LevelColumn::floatShares:
        return Cols::number(compact, "Float shares", field("floatedShares"), w, {}, true);
      case LevelColumn::fibLevelPrice:
        return Cols::number(priceOr, "Level price", field("nearestLevelPrice"), w);
      case LevelColumn::moveSize:
        return Cols::number([](double v) { return plainFixed(v, 1) + "%"; }, "Move size",
                            field("swingSizePct"), w);
      case LevelColumn::away:
        return Cols::number([](double v) { return pct2(v); }, "Away",
                            [](const Row& r) -> Number {
                              // The near zone's distance is used when the row has one, else the
                              // row's own. This serves the support and resistance rows with zones
                              // as well as those, like the Fibonacci ones, that carry a single
                              // distance.
                              const auto zone = srNear(r).second;
                              return zone ? zone->distancePct : r.distancePct();
                            },
                            w);
      case LevelColumn::touches:
        return Cols::number([](double v) { return plainFixed(v, 0); }, "Touches",
                            [](const Row& r) -> Number {
                              // Counted on the near zone first and on the row's own field after
                              // that. With neither there is no value, which is not the same as a
                              // level touched 0 times.
                              if (const auto zone = srNear(r).second)
                                return static_cast<double>(zone->touches);
                              const auto t = asInt(r.field("touches"));
                              if (!t) return std::nullopt;
                              return static_cast<double>(*t);
                            },
                            w);
      case LevelColumn::trend:
        return tagColumn(
            "Trend",
            [](const Row& r) -> std::optional<std::string> {
              // Only these two words give a tag, so a trend that is not known is shown as a dash.
              // The colour and icon callbacks can therefore test for "up" alone and take the rest
              // as down.
              const std::string t = asString(r.field("trend"));
              if (t == "up") return "Uptrend";
              if (t == "down") return "Downtrend";
              return std::nullopt;
            },
            [](const Row& r) {
              return asString(r.field("trend")) == "up" ? AppColors::gain() : AppColors::loss();
            },
            [](const Row& r) -> std::string {
              return asString(r.field("trend")) == "up" ? "trending-up" : "trending-down";
            });
      case LevelColumn::near:
        return tagColumn(
            "Near",
            [](const Row& r) -> std::optional<std::string> {
              // A stock between two zones is "Both" and has the neutral info colour below, as it
              // leans to neither side.
              const std::string k = asString(r.field("kind"));
              if (k == "support") return "Support";
              if (k == "resistance") return "Resistance";
              if (k == "both") return "Both";
              return std::nullopt;
            },
            [](const Row& r) {
              const std::string k = asString(r.field("kind"));
              return k == "support"      ? AppColors::gain()
                     : k == "resistance" ? AppColors::loss()
                                         : AppColors::info();
            });
      case LevelColumn::signal: {
        DeskColumn<Row> col = plain(c, "Signal");
        // Sorts by the signal's word. In plain character order "~" comes after the lower-case
        // letters, so rows without a signal follow breakdown, breakout and near.
        col.sortKey = [](const Row& r) -> Key {
          const auto sig = pivotSignal(r);
          return sig ? sig->kind : std::string("~");
        };
        col.cell = [p, tag](const Row& r) -> Gtk::Widget* {
          const auto sig = pivotSignal(r);
          if (!sig) return ui::text("-", DeskText::label(p));
          // The level may be missing from a signal, and the tag then uses the bare word. With a
          // level the tag takes the shorter form, "Above" or "Below" and the level, to fit the
          // narrow cell.
          const std::string level = sig->level ? pivotLevelLabel(*sig->level) : "";
          if (sig->kind == "breakout")
            return tag(level.empty() ? "Breakout" : "Above " + level, p.gain, "trending-up");
          if (sig->kind == "breakdown")
            return tag(level.empty() ? "Breakdown" : "Below " + level, p.loss, "trending-down");
          return tag(level.empty() ? "Near" : "Near " + level, deskBrand(p), "target");
        };
        return col;
      }
      case LevelColumn::nearest: {
        DeskColumn<Row> col = plain(c, "Nearest");
        // Sorted by how far the price is from the level, which is the useful order, although the
        // cell leads with the level's name.
        col.sortKey = [keyOf](const Row& r) -> Key { return keyOf(pivotAway(r)); };
        col.cell = [p](const Row& r) -> Gtk::Widget* {
          const std::string key = asString(r.field("nearestLevel"));
          if (key.empty()) return ui::text("-", DeskText::label(p));
          // The key's case isn't relied on here, unlike in the inspector, so "R1" and "r1" get the
          // same colour.
          const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
          const Color c = first == 'r' ? p.loss : first == 's' ? p.gain : p.textSecondary;
          const auto away = pivotAway(r);
          return ui::row({DeskScanTag{.text = pivotLevelLabel(key), .color = c}.build(),
                          ui::spacer(),
                          ui::sized(ui::text(away ? pct2(*away) : "-", DeskText::numberSmall(p),
                                             {.align = ui::TextAlign::end}),
                                    50, -1)});
        };
        return col;
      }
      case LevelColumn::size: {
        DeskColumn<Row> col = plain(c, "Size");
        // Sorts by market cap and not by the tier's name, which would put large before medium and
        // small. Companies of the same tier are also ordered among themselves this way.
        col.sortKey = [num, keyOf](const Row& r) -> Key { return keyOf(num(r, "marketCap")); };
        col.cell = [p, tag](const Row& r) -> Gtk::Widget* {
          const std::string tier = asString(r.field("tier"));
          if (tier.empty()) return ui::text("-", DeskText::label(p));
          return tag(tierLabel(tier), levelDeskColor(p, tierTone(tier)));
        };
        return col;
      }
      case LevelColumn::fibLevel: {
        DeskColumn<Row> col = plain(c, "Level");
        // Sorts by the distance shown at the right of the cell, so the stocks closest to their
        // level come together whatever level that is.
        col.sortKey = [](const Row& r) -> Key { return r.distancePct(); };
        col.cell = [p](const Row& r) -> Gtk::Widget* {
          const std::string label = asString(r.field("nearestLevelLabel"));
          // A row without a label passes a null child; the spacer still pushes the distance to the
          // right edge.
          return ui::row(
              {label.empty() ? nullptr : DeskScanTag{.text = label, .color = deskBrand(p)}.build(),
               ui::spacer(),
               ui::sized(ui::text(pct2(r.distancePct()), DeskText::numberSmall(p),
                                  {.align = ui::TextAlign::end}),
                         46, -1)});
        };
        return col;
      }
      case LevelColumn::swing: {
        DeskColumn<Row> col = plain(c, "Swing");
        col.tooltip = "Swing low to high";
        // Both ends are needed to show a range, and a row that has only one gets a dash. The
        // column sets no sort key, as a range of two prices has no single order.
        col.cell = [num, p](const Row& r) -> Gtk::Widget* {
          const auto low = num(r, "swingLow");
          const auto high = num(r, "swingHigh");
          return ui::text(
              low && high ? DeskFormat::price(*low) + " to " + DeskFormat::price(*high) : "-",
              DeskText::label(p), {.maxLines = 1, .align = ui::TextAlign::end});
        };
        return col;
      }
      case LevelColumn::zone: {
        DeskColumn<Row> col = plain(c, "Zone");
        // Zones sort by their lower edge. Rows that have just a level and no zone have no key,
        // although their cell shows that level's price.
        col.sortKey = [](const Row& r) -> Key {
          const auto zone = srNear(r).second;
          if (!zone) return std::nullopt;
          return zone->low;
        };
        col.cell = [p, tag, num](const Row& r) -> Gtk::Widget* {
          // The tag shows the near zone's range, or else the single level with the side read from
          // the row's kind. The arrow points down to the line for a support and up to it for a
          // resistance, the same pair of icons as in the desktop filter.
          const auto [support, zone] = srNear(r);
          if (zone) {
            return tag(zoneRange(*zone), support ? p.gain : p.loss,
                       support ? "arrow-down-to-line" : "arrow-up-to-line");
          }
          const bool res = asString(r.field("kind")) == "resistance";
          return tag(DeskFormat::price(num(r, "level")), res ? p.loss : p.gain,
                     res ? "arrow-up-to-line" : "arrow-down-to-line");
        };
        return col;
      }
      case LevelColumn::lastTouch: {
        DeskColumn<Row> col = plain(c, "Last touch");
        col.sortKey = [](const Row& r) -> Key {
          // A touch date exists only on a zone, and may be missing there too, so both are tested
          // before it is read.
          const auto zone = srNear(r).second;
          if (!zone || !zone->lastTouch) return std::nullopt;
          return *zone->lastTouch;
        };
        col.cell = [](const Row& r) {
          const auto zone = srNear(r).second;
          return deskScanNumber(shortDate(zone ? zone->lastTouch : std::nullopt), false,
                                std::nullopt);
        };
        return col;
      }
    }
    return {};
  };
  std::vector<DeskColumn<Row>> out;
  // levelColumnsFor decides which columns fit the kind, the reply and the width, and in what
  // order; the builder above only knows how to make each. A new column has to be added in both
  // places to be seen.
  for (LevelColumn c : levelColumnsFor(kind, response, width)) out.push_back(build(c));
  return out;
}

// ----- Desktop filters
// -----------------------------------------------------------------------------

namespace {

// A row of percentage choices of which at most one is marked. The values are fractions, so 0.01 is
// the choice for one percent.
Gtk::Widget* percentChips(const std::vector<double>& values, double value,
                          std::function<void(double)> onChanged) {
  std::vector<DeskOption<double>> opts;
  std::set<double> selected;
  for (double v : values) {
    opts.push_back({.value = v, .label = fractionPct(v)});
    // Compared with a margin because a value that has been stored or sent can differ from the
    // literal in its last digits: 0.0100001 still marks 0.01. The first match wins, and a value
    // off the list marks none.
    if (selected.empty() && std::fabs(v - value) <= 0.0001) selected.insert(v);
  }
  return DeskChipWrap<double>{.options = opts, .selected = selected, .onToggle = onChanged}.build();
}

// A number between two round buttons. At a limit the button gets an empty handler: with a range of
// 2 to 8 and a value of 2 there is no "less". The handlers step from the value of this build, so
// they depend on the pane being built again after a change.
Gtk::Widget* stepper(const DeskPalette& p, const std::string& label, int value, int min, int max,
                     std::function<void(int)> onChanged) {
  return ui::column(
      {ui::text(label, DeskText::caption(p)), ui::gap(4),
       ui::box(
           ui::row(
               {DeskIconButton{.icon = "minus",
                               .onPressed = value > min ? std::function<void()>([onChanged, value] {
                                 onChanged(value - 1);
                               })
                                                        : std::function<void()>(),
                               .tooltip = "Less",
                               .size = 28,
                               .iconSize = 14}
                    .build(),
                ui::expanded(ui::text(std::to_string(value), DeskText::number(p),
                                      {.align = ui::TextAlign::center})),
                DeskIconButton{.icon = "plus",
                               .onPressed = value < max ? std::function<void()>([onChanged, value] {
                                 onChanged(value + 1);
                               })
                                                        : std::function<void()>(),
                               .tooltip = "More",
                               .size = 28,
                               .iconSize = 14}
                    .build()}),
           BoxStyle{.color = p.neutralFill(), .radius = Corners(8), .minHeight = 32})});
}

// Null when nothing differs from the defaults, so the section's title stands without a "0" beside
// it.
Gtk::Widget* fineTuneBadge(int count) {
  if (count == 0) return nullptr;
  return DeskCount{.count = count, .emphasized = true}.build();
}

// "Company size": a check box, the tier's name and its count per tier, in the given order. The
// rows are patched in place when the pane is built again (their clicks and hover kept).
Gtk::Widget* tierList(const std::vector<std::string>& tiers, const std::set<std::string>& selected,
                      const std::map<std::string, long long>& counts,
                      std::function<void(const std::string&)> onToggle) {
  const DeskPalette& p = DeskPalette::of();
  // The same widgets are made in the same order for a tier whether it is chosen or not; only
  // colours and weights differ. Patching in place depends on that shape staying the same.
  ui::Children rows;
  for (const std::string& t : tiers) {
    const bool on = selected.count(t) > 0;
    const Color tone = levelDeskColor(p, tierTone(t));
    // The mark is always there (unseen while off), so a toggle changes the same widgets.
    Gtk::Widget* box =
        ui::box(ui::center(ui::icon("check", 11, on ? Color::hex(0xFFFFFF) : Color::transparent())),
                BoxStyle{.color = on ? tone : Color::transparent(),
                         .radius = Corners(4),
                         .border = Border{1.5, on ? tone : p.borderStrong},
                         .minWidth = 16.0,
                         .minHeight = 16});
    // Keeps the box at its own height in the middle of the row; a GTK child would otherwise be
    // stretched to the row's full height.
    box->set_valign(Gtk::ALIGN_CENTER);
    // A toggle changes the box's fill and border over 120 ms.
    auto& registry = ui::StyleRegistry::instance();
    const std::string over = ui::cssDuration(120) + " ease-out";
    registry.addLook(*box, registry.classForCss("transition: background-color " + over +
                                                ", border-color " + over + ";"));
    ui::Children row{
        box, ui::gap(10),
        ui::expanded(
            ui::text(tierLabel(t),
                     DeskText::label(p).weight(on ? 600 : 500).color(on ? p.text : p.textSecondary),
                     {.maxLines = 1}))};
    // A tier missing from the summary shows no number at all, so an unknown count isn't mistaken
    // for 0.
    if (auto it = counts.find(t); it != counts.end()) {
      row.push_back(
          ui::text(DeskFormat::whole(static_cast<double>(it->second)),
                   DeskText::numberSmall(p, on ? p.text : p.textMuted).weight(on ? 600 : 500)));
    }
    // The tap copies the tier's key, as the list it comes from is gone when the row is clicked.
    rows.push_back(deskPatchableHover(ui::row(row), {.onTap = [onToggle, t] { onToggle(t); },
                                                     .borderRadius = 7,
                                                     .padding = Insets::symmetric(8, 7),
                                                     .selected = on,
                                                     .tooltip = tierTooltip(t),
                                                     .name = "level-tier-" + t}));
  }
  return ui::column(rows, {.spacing = 2});
}

// The desktop's counterpart of the phone's date selector, shared by two of the filter panes.
// Clearing the day goes back to the latest session, and the control is off during a scan so the
// day can't change under it.
Gtk::Widget* tradingDay(const MarketScannerState& s, MarketScannerNotifier* n) {
  return DeskScanTradingDay{.date = calendarDayOf(responseDay(s)),
                            .latest = !s.query.date,
                            .onPick = [n](CalendarDay day) { n->setDate(dayOf(day)); },
                            .onClear = [n] { n->setDate(std::nullopt); },
                            .enabled = !s.isScanning}
      .build();
}

}  // namespace

// Builds the desktop filter pane for the scanner's kind as a list of sections. The controls are
// drawn from the query and write to the notifier, and the next state builds the pane again, so
// they hold no choice of their own. The notifier is captured as a bare pointer and must outlive
// the widgets.
ui::Children levelDeskFilters(const MarketScannerState& s, MarketScannerNotifier& notifier,
                              bool marketOpen) {
  const DeskPalette& p = DeskPalette::of();
  MarketScannerNotifier* n = &notifier;
  const MarketScannerQuery& q = s.query;
  // Dereferenced without a test, so the state must already have its discovery when this is called;
  // the choices offered below are read from it.
  const MarketScannerDiscovery& d = *s.discovery;
  ui::Children out;
  auto section = [&](const std::string& title, Gtk::Widget* child,
                     Gtk::Widget* trailing = nullptr) {
    out.push_back(DeskPaneSection{.title = title, .child = child, .trailing = trailing}.build());
  };
  auto sectorSection = [&] {
    if (d.sectors().empty()) return;
    // The empty slug is the chip for all sectors. It is also what a query without a sector
    // selects, and tapping it hands none to the notifier.
    std::vector<DeskOption<std::string>> chips{{.value = "", .label = "All"}};
    for (const auto& sec : d.sectors()) {
      chips.push_back({.value = sec.slug, .label = deskSectorName(sec.displayName, true)});
    }
    section("Sector",
            DeskChipWrap<std::string>{
                .options = chips,
                .selected = {q.sector.value_or("")},
                .onToggle =
                    [n](const std::string& slug) {
                      n->setSector(slug.empty() ? std::nullopt : std::optional<std::string>(slug));
                    }}
                .build());
  };
  // Counts the fine-tune settings that differ from the discovery's defaults, for the badge on that
  // section. The capitalization pane has no such section and leaves it unused.
  const int changes = levelFineTuneChanges(s.kind, q, d);
  switch (s.kind) {
    case MarketScannerKind::pivot: {
      // Live is offered as if it were one more timeframe, under a value that can't be confused
      // with a real key. It has the gain colour only while the market is open.
      std::vector<DeskOption<std::string>> periods{
          {.value = "__live__",
           .label = "Live",
           .icon = "radio",
           .color = marketOpen ? std::optional<Color>(p.gain) : std::nullopt}};
      for (const auto& key : d.stringList("timeframes")) {
        periods.push_back({.value = key, .label = timeframeWord(key)});
      }
      const bool wasLive = q.isLive;
      section("Timeframe",
              DeskOptionList<std::string>{.options = periods,
                                          .selected = q.isLive ? "__live__" : q.timeframe,
                                          .onSelect =
                                              [n, wasLive](const std::string& v) {
                                                if (v == "__live__") {
                                                  n->setLive(true);
                                                  return;
                                                }
                                                // The timeframe is stored first, so whichever call
                                                // follows works with the new one. Leaving live mode
                                                // goes through setLive(false), while a change
                                                // between ordinary timeframes asks for the scan
                                                // itself.
                                                n->setTimeframe(v);
                                                if (wasLive)
                                                  n->setLive(false);
                                                else
                                                  n->scan();
                                              }}
                  .build());
      section(
          "Signal",
          optionalChoice(
              {{.value = "", .label = "All"},
               {.value = "near", .label = "Near a level"},
               {.value = "breakout", .label = "Breakout", .icon = "trending-up", .color = p.gain},
               {.value = "breakdown",
                .label = "Breakdown",
                .icon = "trending-down",
                .color = p.loss}},
              q.signal, [n](std::optional<std::string> v) { n->setSignal(std::move(v)); }));
      const auto keys = d.stringList("levelKeys");
      if (!keys.empty()) {
        // Tapping the chosen level again clears it, so the groups act as a single choice that can
        // also be empty. The three groups share the choice, and at most one chip in all of them is
        // marked.
        const std::string chosen = q.pivotLevel.value_or("");
        auto group = [&](const std::string& title, const std::vector<std::string>& ks) {
          std::vector<DeskOption<std::string>> chips;
          for (const auto& k : ks) {
            const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(k[0])));
            chips.push_back({.value = k,
                             .label = pivotLevelLabel(k),
                             .color = first == 'r'   ? p.loss
                                      : first == 's' ? p.gain
                                                     : p.textSecondary});
          }
          return ui::column({ui::text(title, DeskText::caption(p)), ui::gap(4),
                             DeskChipWrap<std::string>{
                                 .options = chips,
                                 .selected = {chosen},
                                 .onToggle =
                                     [n, chosen](const std::string& k) {
                                       n->setPivotLevel(k == chosen
                                                            ? std::nullopt
                                                            : std::optional<std::string>(k));
                                     }}
                                 .build()});
        };
        std::vector<std::string> rs, ss;
        bool pp = false;
        // Sorts the offered keys into the groups by their first letter, keeping their order. The
        // pivot itself is noted by a flag, being a single key, and a key that fits none of the
        // three tests gets no chip.
        for (const auto& k : keys) {
          if (k[0] == 'r') rs.push_back(k);
          if (k[0] == 's') ss.push_back(k);
          pp |= k == "pp";
        }
        ui::Children groups;
        if (!rs.empty()) groups.push_back(group("Resistance", rs));
        if (pp) groups.push_back(group("Pivot", {"pp"}));
        if (!ss.empty()) groups.push_back(group("Support", ss));
        // The clear link appears only with a level chosen, and does the same as tapping that level
        // again.
        section("At level", ui::column(groups, {.spacing = 8}),
                q.pivotLevel ? DeskLinkButton{.label = "Clear",
                                              .onPressed = [n] { n->setPivotLevel(std::nullopt); }}
                                   .build()
                             : nullptr);
      }
      sectorSection();
      std::vector<DeskOption<std::string>> methods;
      for (const auto& m : d.stringList("methods")) {
        methods.push_back({.value = m, .label = pivotMethodLabel(m)});
      }
      section("Fine-tune",
              ui::column({DeskScanSubLabel{.text = "Method"}.build(),
                          DeskChipWrap<std::string>{.options = methods,
                                                    .selected = {q.method},
                                                    .onToggle =
                                                        [n](const std::string& m) {
                                                          // The setting goes in before the scan is asked for;
                                                          // the other way round the scan would run with the
                                                          // old method.
                                                          n->setMethod(m);
                                                          n->scan();
                                                        }}
                              .build(),
                          DeskScanSubLabel{.text = "Near within"}.build(),
                          percentChips({0.005, 0.01, 0.02}, q.proximity,
                                       [n](double v) {
                                         n->setProximity(v);
                                         n->scan();
                                       })},
                         {.spacing = 6}),
              fineTuneBadge(changes));
      break;
    }
    case MarketScannerKind::supportResistance: {
      section("Near", optionalChoice(
                          {{.value = "", .label = "Both"},
                           {.value = "support",
                            .label = "Support",
                            .icon = "arrow-down-to-line",
                            .color = p.gain},
                           {.value = "resistance",
                            .label = "Resistance",
                            .icon = "arrow-up-to-line",
                            .color = p.loss}},
                          q.type, [n](std::optional<std::string> v) { n->setType(std::move(v)); }));
      // The band is two numbers in the query but a single choice here. A pair of 0 and 4 is "Up to
      // 4%", and a pair that matches none of the three gives an empty value, which marks no
      // option.
      const std::string band = q.nearMinPct == 1 && q.nearMaxPct == 2   ? "tight"
                               : q.nearMinPct == 0 && q.nearMaxPct == 4 ? "normal"
                               : q.nearMinPct == 0 && q.nearMaxPct == 8 ? "wide"
                                                                        : "";
      section("Distance",
              DeskOptionList<std::string>{.options = {{.value = "tight", .label = "1 to 2%"},
                                                      {.value = "normal", .label = "Up to 4%"},
                                                      {.value = "wide", .label = "Up to 8%"}},
                                          .selected = band,
                                          .onSelect =
                                              [n](const std::string& v) {
                                                if (v == "tight") n->setNearBand(1, 2);
                                                if (v == "normal") n->setNearBand(0, 4);
                                                if (v == "wide") n->setNearBand(0, 8);
                                              }}
                  .build());
      section("Trading day", tradingDay(s, n));
      sectorSection();
      section("Fine-tune",
              ui::column({ui::row({ui::expanded(stepper(p, "Min touches", q.minTouches, 2, 8,
                                                        [n](int v) {
                                                          // The two steppers ask for liveScan() and not
                                                          // scan(), unlike the chips below them. They are the
                                                          // controls that are clicked several times in a row.
                                                          n->setMinTouches(v);
                                                          n->liveScan();
                                                        })),
                                   ui::gap(8),
                                   ui::expanded(stepper(p, "Min strength", q.strength, 1, 10,
                                                        [n](int v) {
                                                          n->setStrength(v);
                                                          n->liveScan();
                                                        }))}),
                          DeskScanSubLabel{.text = "Near band"}.build(),
                          percentChips({0.005, 0.01, 0.02}, q.proximity,
                                       [n](double v) {
                                         n->setProximity(v);
                                         n->scan();
                                       })},
                         {.spacing = 6}),
              fineTuneBadge(changes));
      break;
    }
    case MarketScannerKind::fibonacci: {
      std::vector<DeskOption<std::string>> modes;
      for (const auto& m : d.stringList("modes")) {
        modes.push_back({.value = m,
                         .label = deskFibModeLabel(m),
                         .icon = m == "retracement" ? "undo-2" : "move-up-right"});
      }
      section("Mode",
              DeskOptionList<std::string>{.options = modes,
                                          .selected = q.mode,
                                          .onSelect = [n](const std::string& m) { n->setMode(m); }}
                  .build());
      const auto offered = d.fibonacciLevels(q.mode);
      if (!offered.empty()) {
        // A ratio of -1 stands for "Any", which works because the offered ratios are 0 or more;
        // the tap handler tells them apart by sign.
        std::vector<DeskOption<double>> chips{{.value = -1, .label = "Any"}};
        for (double r : offered) {
          DeskOption<double> o{.value = r, .label = ratioText(r)};
          if (s.response) {
            for (const auto& c : s.response->levelCounts) {
              // The reply's ratios are compared with a margin, as equal ratios can differ in their
              // last bits after parsing. Before the first reply, or for a level the reply doesn't
              // count, the chip has no number.
              if (std::fabs(c.ratio - r) < 1e-9) o.count = DeskOptionCount(c.count);
            }
          }
          chips.push_back(o);
        }
        std::set<double> selected(q.levels.begin(), q.levels.end());
        if (selected.empty()) selected.insert(-1);
        // True when at least one level is chosen. Tapping "Any" then sets the current mode again
        // instead of toggling the levels off one at a time, and it does nothing when no level is
        // chosen.
        const bool any = !q.levels.empty();
        const std::string mode = q.mode;
        section("Level", DeskChipWrap<double>{.options = chips,
                                              .selected = selected,
                                              .onToggle =
                                                  [n, any, mode](const double& r) {
                                                    if (r >= 0)
                                                      n->toggleLevel(r);
                                                    else if (any)
                                                      n->setMode(mode);
                                                  }}
                             .build());
      }
      section("Trading day", tradingDay(s, n));
      sectorSection();
      ui::Children tune;
      const auto tolerances = d.doubleList();
      if (!tolerances.empty()) {
        tune.push_back(DeskScanSubLabel{.text = "Within"}.build());
        tune.push_back(
            percentChips(tolerances, q.tolerance, [n](double v) { n->setTolerance(v); }));
      }
      // Adds a labelled group of single-choice chips to the fine-tune section, and leaves out both
      // label and chips when the discovery offers no keys. It appends to tune, so the order of the
      // calls is the order on screen.
      auto keyChips = [&](const std::string& label, const std::vector<std::string>& keys,
                          const std::string& chosen, std::function<std::string(std::string)> name,
                          std::function<void(const std::string&)> set) {
        if (keys.empty()) return;
        std::vector<DeskOption<std::string>> chips;
        for (const auto& k : keys) chips.push_back({.value = k, .label = name(k)});
        tune.push_back(DeskScanSubLabel{.text = label}.build());
        tune.push_back(
            DeskChipWrap<std::string>{.options = chips, .selected = {chosen}, .onToggle = set}
                .build());
      };
      keyChips(
          "Lookback", d.optionKeys("lookbacks"), q.lookback,
          [](std::string k) { return periodLabel(k); },
          [n](const std::string& k) { n->setLookback(k); });
      keyChips(
          "Min move", d.optionKeys("swingSizes"), q.swingSize,
          [](std::string k) {
            if (k == "all") return std::string("Any");
            // Removes each "min" from the key before the sign is added, so "min5" reads "5%+". The
            // key itself is unchanged in the option's value and goes to the notifier as it came.
            for (auto at = k.find("min"); at != std::string::npos; at = k.find("min")) {
              k.erase(at, 3);
            }
            return k + "%+";
          },
          [n](const std::string& k) { n->setSwingSize(k); });
      section("Fine-tune", ui::column(tune, {.spacing = 6}), fineTuneBadge(changes));
      break;
    }
    case MarketScannerKind::capitalization: {
      std::map<std::string, long long> counts;
      const nlohmann::json* summary = member(d.json(), "tierSummary");
      if (summary && summary->is_array()) {
        for (const auto& e : *summary) {
          if (!e.is_object()) continue;
          // The tier's name is trimmed so that it equals the key in the tier list, by which
          // tierList looks the count up. If a tier occurs twice the last count stands.
          counts[trimmed(asString(member(e, "tier")))] = asInt(member(e, "count")).value_or(0);
        }
      }
      section("Company size",
              tierList(d.stringList("tiers"), std::set<std::string>(q.tiers.begin(), q.tiers.end()),
                       counts, [n](const std::string& t) { n->toggleTier(t); }));
      sectorSection();
      break;
    }
  }
  return out;
}

// Opens the desktop's chart dialog for a scan row. Capitalization has no chart, so the call then
// returns without opening one. It does not ask for the detail itself, but the chart watches the
// provider and takes the detail's levels when the notifier holds one.
void showLevelsChartDialog(Gtk::Widget* context, ui::BuildContext& ctx, MarketScannerKind kind,
                           const MarketScannerRow& row) {
  const auto chart = chartKindOf(kind);
  if (!chart) return;
  ProviderContainer* c = &ctx.container();
  showDeskSheetDialog(
      context,
      [c, chart, kind, row](ui::ModalRef modal) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        // As in the phone's sheet, the content is built from the container, because the context
        // passed in may not outlive this call.
        ui::BuildContext root(c, nullptr, nullptr, nullptr);
        Gtk::Widget* header = ui::padding(
            ui::row({DeskSymbolBadge{.symbol = row.symbol(), .size = 32}.build(), ui::gap(12),
                     ui::expanded(ui::text(row.symbol() + ", " + marketScannerKindTitle(kind),
                                           DeskText::title(p).size(15), {.maxLines = 1})),
                     DeskIconButton{.icon = "x",
                                    .onPressed = [modal] { modal.close(); },
                                    .tooltip = "Close",
                                    .size = 32,
                                    .iconSize = 17}
                         .build()}),
            Insets::only(16, 12, 12, 20));
        return ui::column(
            {header,
             ui::box(nullptr,
                     BoxStyle{.color = p.isDark ? Color{0xFFFFFF, 0.08} : Color{0x0F172A, 0.08},
                              .minHeight = 1}),
             ui::padding(
                 FeatureChartCard{
                     .kind = *chart,
                     .symbol = row.symbol(),
                     .height = 380,
                     // The chart draws the levels the inspector lists: the row's pivots and
                     // Fibonacci levels (the detail's when the row has none), the detail's
                     // support/resistance ladder.
                     .adjustSignals =
                         [kind, row](ui::BuildContext& b, StockSignals& signals) {
                           const MarketScannerState& s = b.watch(marketScannerProvider(kind));
                           const MarketSymbolDetail* d = s.detailFor(row.symbol());
                           // For pivot and Fibonacci a row with levels of its own is preferred
                           // even when a detail is held, so the chart shows the levels the scan
                           // used. Support and resistance takes the detail whenever there is one.
                           const bool ownLevels = kind != MarketScannerKind::supportResistance &&
                                                  row.field("levels") != nullptr;
                           useScanLevels(kind, d && !ownLevels ? d->json() : row.json(), signals);
                         }}
                     .build(root),
                 Insets::all(16))});
      },
      {.maxWidth = 760, .followTheme = true});
}

}  // namespace veltaro
