/*
 * Builds one stock's swing screen in a phone and a desktop layout, both fed by the list's state,
 * the stock's analysis and its candles. Changes in these providers and setState calls rebuild
 * widgets, so the tab, the scroll place and the chart choices live in page members and survive.
 * The analysis decides between error, loading and full content, while the candles affect only the
 * chart and the day's change. Both layouts hand their header, tab bar and section to
 * `tabScroller`, which shows a second, pinned tab bar and returns a rebuilt scroller to its former
 * offset.
 */
#include "app/features/swing/pages/swing_detail_page.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <cctype>
#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/desk_kit/kit/desk_scan_words.h"
#include "app/desk_kit/theme/desk_format.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_controls.h"
#include "app/desk_kit/widgets/desk_frames.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/desk_kit/widgets/desk_scan_kit.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "app/features/desk_scanners/widgets/desk_scan_signal_parts.h"
#include "app/features/swing/models/swing_card_spec.h"
#include "app/features/swing/models/swing_language.h"
#include "app/features/swing/models/swing_scan.h"
#include "app/features/swing/notifiers/swing_notifier.h"
#include "app/features/swing/repositories/swing_repository.h"
#include "app/features/swing/widgets/desk_swing_verdict.h"
#include "app/features/swing/widgets/swing_common.h"
#include "app/features/swing/widgets/swing_sheets.h"

namespace veltaro {

namespace {

// The desktop chart area: the kit's loading, error and empty states around the swing chart.
Gtk::Widget* deskChartArea(const SwingAnalysis& analysis, const AsyncValue<CandleSeries>& candles,
                           std::optional<double> focusPrice, SwingChartChoice& choice,
                           std::function<void()> onRetry, int height) {
  const DeskPalette& p = DeskPalette::of();
  const CandleSeries* series = candles.value();
  // The error view appears only when there are no candles at all; after a failed reload that still
  // carries a value, the chart stays. `onRetry` is moved in two branches, but each of them
  // returns, so it is used once.
  if (candles.hasError() && series == nullptr) {
    return ui::sized(ui::center(DeskError{.onRetry = std::move(onRetry), .compact = true}.build()),
                     -1, height);
  }
  if (series == nullptr) {
    return ui::sized(ui::box(ui::center(ui::spinner(20, DeskPalette::brandGreen)), deskGroup(p)),
                     -1, height);
  }
  // Loaded but without candles is a separate case from loading: a spinner here would never end.
  if (series->isEmpty()) {
    return ui::sized(
        ui::center(
            DeskEmpty{.icon = "chart-candlestick", .title = "No chart", .compact = true}.build()),
        -1, height);
  }
  return swingChartArea(analysis, candles, focusPrice, choice, std::move(onRetry), height);
}

// The desktop layer chips: a pill per layer with its colour dots, selected while it is on.
Gtk::Widget* deskLayerChips(const SwingAnalysis& analysis, SwingChartChoice& choice,
                            std::function<void()> changed) {
  const DeskPalette& p = DeskPalette::of();
  // A fallback for a choice that has not been set yet; the code below dereferences `layers`
  // without checking again.
  if (!choice.layers) choice.layers = SwingChartLayers::full();
  struct Chip {
    std::string label;
    std::vector<Color> dots;
    bool hollow;
    // A pointer to the layer's bool, so one loop can read and flip whichever flag belongs to the
    // chip.
    bool SwingChartLayers::*flag;
  };
  std::vector<Chip> chips = {{"Turns", {p.textSecondary}, false, &SwingChartLayers::turns},
                             {"Zones", {p.gain, p.loss}, false, &SwingChartLayers::zones}};
  // Turns and Zones are offered for every stock. The remaining chips appear only when the analysis
  // has something for that layer, so no chip switches an empty one.
  if (!analysis.trendlines.empty()) {
    chips.push_back({"Lines", {DeskPalette::brandGreen}, false, &SwingChartLayers::lines});
  }
  if (!swingAllEvents(analysis).empty()) {
    chips.push_back({"Breaks", {DeskPalette::brandGreen}, true, &SwingChartLayers::moves});
  }
  if (!analysis.historicalZones.empty()) {
    chips.push_back({"Old zones", {p.textMuted}, false, &SwingChartLayers::oldZones});
  }
  ui::Children row;
  for (const Chip& c : chips) {
    const bool on = (*choice.layers).*c.flag;
    // A layer that is off keeps its colours at 35 percent strength, so the chip still shows which
    // marks it controls.
    const double strength = on ? 1.0 : 0.35;
    ui::Children content;
    for (std::size_t i = 0; i < c.dots.size(); ++i) {
      if (i > 0) content.push_back(ui::gap(2));
      // A hollow dot uses the colour for its border and leaves the fill transparent, which sets
      // Breaks apart from Lines although both use the brand green.
      const Color d = c.dots[i].withOpacityFactor(strength);
      content.push_back(ui::align(
          ui::box(nullptr, BoxStyle{.color = c.hollow ? Color::transparent() : d,
                                    .radius = Corners(4),
                                    .border = c.hollow ? std::optional<Border>(Border{1.5, d})
                                                       : std::nullopt,
                                    .minWidth = 8,
                                    .minHeight = 8}),
          ui::Alignment::center));
    }
    content.push_back(ui::gap(6));
    content.push_back(ui::text(c.label, on ? DeskText::label(p).weight(600).color(p.text)
                                           : DeskText::label(p).weight(500).color(p.textMuted)));
    auto flag = c.flag;
    // The tap handler runs long after this function returns. It copies the flag pointer and the
    // callback but keeps `choice` by reference, so the caller must pass an object that outlives
    // the chips, as the page does with its member. The chip itself does not change its look on a
    // tap; `changed` has to rebuild the row.
    auto* chip = Gtk::make_managed<DeskHover>(ui::row(content, {.cross = ui::CrossAxis::center}),
                                              DeskHoverOptions{.onTap =
                                                                   [&choice, flag, changed] {
                                                                     SwingChartLayers next =
                                                                         *choice.layers;
                                                                     next.*flag = !(next.*flag);
                                                                     choice.layers = next;
                                                                     if (changed) changed();
                                                                   },
                                                               .borderRadius = Corners(14),
                                                               .padding = Insets::symmetric(10, 5),
                                                               .selected = on,
                                                               .name = "swing-layer-" + c.label});
    chip->show();
    row.push_back(chip);
  }
  return ui::wrap(row, {.spacing = 6, .runSpacing = 6});
}

// The tab index is shared: these labels, the scroll keys below and the section chosen in both
// layouts must keep the same order.
const char* kTabs[] = {"Room", "Pattern", "Moves"};
// Where each tab keeps its scroll position.
const char* kTabKeys[] = {"swing-room", "swing-turns", "swing-moves"};
// The desktop side column's tab strip.
constexpr int kDeskTabsHeight = 46;

// The query keeps its break type when the user moves to another section, but the filter counts
// only under breakouts. Elsewhere the page must ignore it, or the headline and key level would be
// narrowed by a choice that does not apply there.
SwingBreakType effectiveType(const SwingQuery& q) {
  return q.section == SwingSection::breakouts ? q.breakType : SwingBreakType::all;
}

// The same rule for the side, which counts only in the shifts section.
SwingSide effectiveSide(const SwingQuery& q) {
  return q.section == SwingSection::shifts ? q.side : SwingSide::both;
}

// The chart panel's card, loaded or not.
BoxStyle chartSurface(const DeskPalette& p) {
  BoxStyle style = deskBrokerSurface(p);
  style.padding = Insets::all(16);
  return style;
}

void openStock(const std::string& symbol) {
  StockDetailRoute route;
  route.symbol = symbol;
  route.push();
}

}  // namespace

// The symbol is put in upper case here because it is used directly as the candles key and to find
// the row; swingSymbolKey does the same for the analysis. `from` names the setup list the user
// came from; without it no row is looked up and the page shows the analysis alone.
SwingDetailPage::SwingDetailPage(std::string symbol, std::optional<std::string> companyName,
                                 std::optional<std::string> from)
    : companyName_(std::move(companyName)) {
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
  for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  symbol_ = std::move(symbol);
  if (from) setup_ = swingSetupFromKey(*from);
}

// The change from the last but one close to the last: closes of 200 and 210 give 5 percent. With
// fewer than two candles, or a previous close that is not above zero, it falls back to the row's
// figure, and without a row there is no value.
std::optional<double> SwingDetailPage::dayChange(const CandleSeries* series, const SwingRow* row) {
  if (series != nullptr && series->candles.size() >= 2) {
    const double prev = series->candles[series->candles.size() - 2].close;
    if (prev > 0) return (series->candles.back().close - prev) / prev * 100;
  }
  if (row != nullptr) return row->changePct;
  return std::nullopt;
}

// Steps for the desktop side column: a 1280 wide page gets 380, a 1400 wide one 420, and anything
// below 1100 gets 340.
int SwingDetailPage::sideWidth(double w) {
  if (w >= 1400) return 420;
  if (w >= 1100) return 380;
  return 340;
}

// Reads the query at the moment of the tap and builds the key as the page body does, so the entry
// dropped is the one on show and its rebuild fetches again.
void SwingDetailPage::retryAnalysis(ui::BuildContext& ctx) {
  const SwingQuery& q = ctx.read(swingProvider).query;
  ctx.container().invalidate(swingAnalysisProvider(swingSymbolKey(symbol_, q)));
}

// Called twice per build, for the strip inside the column and for its pinned copy. `name` tells
// the two apart; `inset` is 0 for the first, which already sits within the scroller's padding, and
// 16 for the second, which lies outside it.
Gtk::Widget* SwingDetailPage::deskTabsHeader(const std::string& name, int inset) {
  const DeskPalette& p = DeskPalette::of();
  Gtk::Widget* strip = DeskTabStrip{
      .labels = {kTabs[0], kTabs[1], kTabs[2]},
      .index = static_cast<std::size_t>(tab_),
      .onChanged = [this](std::size_t i) {
        chooseTab(static_cast<int>(i));
      }}.build();
  Gtk::Widget* header =
      ui::sized(ui::box(ui::align(strip, ui::Alignment::centerLeft),
                        BoxStyle{.color = p.surface, .padding = Insets::symmetric(inset, 0)}),
                -1, kDeskTabsHeight);
  header->set_name(name);
  return header;
}

// Also built twice, in the header and pinned. The prefix keeps the widget names of the two copies
// distinct.
Gtk::Widget* SwingDetailPage::phoneTabBar(const std::string& prefix) {
  ui::Children pills;
  for (int i = 0; i < 3; ++i) {
    const bool on = i == tab_;
    pills.push_back(ui::expanded(ui::tap(
        ui::box(ui::center(ui::text(kTabs[i], on ? AppTextStyle::text13SemiBold().textPrimary()
                                                 : AppTextStyle::text13Medium().textSecondary())),
                // The bar is 40 high in all: its pills, 3 of padding and 1 of border each way.
                BoxStyle{.color = on ? AppColors::surface() : Color::transparent(),
                         .radius = Corners(10),
                         .minHeight = static_cast<double>(scaledPx(40) - 8)}),
        [this, i] { chooseTab(i); }, {.name = prefix + kTabs[i]})));
  }
  Gtk::Widget* bar =
      ui::box(ui::row(pills, {.spacing = 4}), BoxStyle{.color = AppColors::card(),
                                                       .radius = Corners(12),
                                                       .padding = Insets::all(3),
                                                       .border = Border{1, AppColors::border()}});
  bar->set_name(prefix + "bar");
  return bar;
}

// Prepares the scroll place before the rebuild, since the new scroller restores `scroll_.offset`.
// With the tab bar at 500 and a tab left 120 below it, the new offset is 620. When the bar is not
// pinned the offset stays as it is, so the header does not jump.
void SwingDetailPage::chooseTab(int i) {
  if (tab_ == i) return;
  ui::Haptics::selectionClick();
  // Pinned: the new tab opens where it was left; the header stays scrolled off.
  if (scroll_.pinned()) scroll_.offset = scroll_.tabTop + scroll_.tabOffsets[kTabKeys[i]];
  setState([this, i] { tab_ = i; });
}

// A GTK adjustment limits its value to the range laid out so far, so the first attempts can fall
// short. With 600 wanted and only 200 reachable, the value read back differs by 400 and the return
// stays open for the next layout; within half a pixel it counts as done.
void SwingDetailPage::restore(const Glib::RefPtr<Gtk::Adjustment>& adj) {
  if (!scroll_.restoring) return;
  adj->set_value(scroll_.offset);
  if (std::abs(adj->get_value() - scroll_.offset) < 0.5) scroll_.restoring = false;
}

Gtk::Widget* SwingDetailPage::phoneScroller(ui::Children header, Gtk::Widget* content) {
  // The pinned copy of the tab bar, shown once the header has scrolled off.
  Gtk::Widget* pinned =
      ui::sized(ui::box(ui::padding(phoneTabBar("swing-pinned-tab-"), Insets::symmetric(16, 3)),
                        BoxStyle{.color = AppColors::background()}),
                -1, scaledPx(50));
  pinned->set_name("swing-pinned-tabs");
  return tabScroller(std::move(header), phoneTabBar("swing-tab-"), pinned, content, 16);
}

Gtk::Widget* SwingDetailPage::tabScroller(ui::Children header, Gtk::Widget* tabSlot,
                                          Gtk::Widget* pinned, Gtk::Widget* content, int pad) {
  // The tab bar scrolls with the header as part of the same column; only the separate `pinned`
  // widget stays in place.
  header.push_back(tabSlot);
  header.push_back(ui::gap(12));
  header.push_back(content);
  Gtk::Widget* column = ui::column(header);
  auto* scroller =
      static_cast<Gtk::ScrolledWindow*>(ui::scroll(ui::padding(column, Insets::all(pad))));
  // Placed at the top edge, or the stack could stretch it over the content.
  pinned->set_valign(Gtk::ALIGN_START);
  // Keeps a show_all on a parent from revealing the pinned bar; its visibility is left to `sync`.
  pinned->set_no_show_all(true);
  auto adj = scroller->get_vadjustment();
  // Copied now because `tab_` may already have changed when this scroller sends its last signals;
  // its offset must still be stored under its own tab.
  const std::string key = kTabKeys[tab_];
  // A new area goes back to where the last one stood once it is laid out.
  scroll_.restoring = true;
  // Records where the user is and shows or hides the pinned bar. It does nothing during a return,
  // because a fresh scroller starts at 0 and would overwrite the very offset that is being
  // restored.
  auto sync = [this, key, adj, pinned] {
    if (scroll_.restoring) return;
    scroll_.offset = adj->get_value();
    // Stored relative to the tab bar, so the place stays right when the header's height changes:
    // offset 620 with the bar at 500 stores 120. Unpinned stores 0, and the tab later opens at its
    // top.
    scroll_.tabOffsets[key] = scroll_.pinned() ? scroll_.offset - scroll_.tabTop : 0;
    pinned->set_visible(scroll_.pinned());
  };
  // Runs on each layout of the tab bar, since a taller or shorter header moves it. `tabTop` has to
  // be updated first, because both the return and the pinned check work from it.
  tabSlot->signal_size_allocate().connect(
      [this, tabSlot, column, adj, sync, pad](Gtk::Allocation&) {
        int x = 0, y = 0;
        // Fails while the widgets are not yet realized or share no ancestor; a later allocation
        // then supplies the position.
        if (!tabSlot->translate_coordinates(*column, 0, 0, x, y)) return;
        scroll_.tabTop = y + pad;  // the column's padding
        restore(adj);
        sync();
      });
  // Fires when the scrollable range changes, which is when an offset that was out of reach may
  // have become reachable.
  adj->signal_changed().connect([this, adj] { restore(adj); });
  adj->signal_value_changed().connect(sync);
  // Content that never grows tall enough for the old place ends the return once laid out.
  tabSlot->signal_map().connect([this, tabSlot, sync] {
    // Low priority lets GTK's pending layout work go first. Tracking the tab bar drops the
    // callback if the widget is destroyed by a rebuild before it runs.
    Glib::signal_idle().connect_once(sigc::track_obj(
                                         [this, sync] {
                                           scroll_.restoring = false;
                                           sync();
                                         },
                                         *tabSlot),
                                     Glib::PRIORITY_LOW);
  });
  // The pinned bar comes second so that it lies over the scrolling content.
  return ui::stack({scroller, pinned});
}

Gtk::Widget* SwingDetailPage::buildPhone(ui::BuildContext& ctx) {
  // A copy, because the help button's handler runs after this function has returned.
  ui::BuildContext c = ctx;
  Gtk::Widget* bar = customAppBar(
      {.title = symbol_,
       .subtitle = companyName_.value_or(""),
       .actions = {ui::tap(
           ui::padding(ui::icon("circle-help", 20, AppColors::textPrimary()), Insets::all(8)),
           [c]() mutable { showSwingLearnSheet(c, std::nullopt); },
           {.tooltip = "How to read this", .name = "How to read this"})}});
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& b) -> Gtk::Widget* {
    const SwingState& s = b.watch(swingProvider);
    // The key contains the list's settings, so changing one of them there makes this page watch a
    // different analysis.
    const auto& analysis = b.watch(swingAnalysisProvider(swingSymbolKey(symbol_, s.query)));
    const auto& candles = b.watch(swingCandlesProvider(symbol_));
    // Stays null without a starting setup, without a scan result, or when the stock is not on that
    // list; the parts below that need a row are then left out.
    const SwingRow* row = setup_ && s.result ? swingRowFor(*s.result, *setup_, symbol_) : nullptr;
    const SwingBreakType type = effectiveType(s.query);
    const SwingSide side = effectiveSide(s.query);
    // An error that still carries an earlier value does not replace the page; the old analysis
    // stays readable.
    if (analysis.hasError() && !analysis.value()) {
      ui::BuildContext rc = b;
      return ui::padding(swingErrorCard(
                             "Could not open this stock", swingErrorMessage(analysis.error()),
                             [this, rc]() mutable { retryAnalysis(rc); }, std::nullopt, nullptr),
                         Insets::all(16));
    }
    const SwingAnalysis* a = analysis.value();
    if (a == nullptr) return ui::padding(swingLoadingCard("Reading the turns..."), Insets::all(16));
    // Chosen once, from the setup when there is a row; later rebuilds keep what the user switched
    // on or off.
    if (!phoneChart_.layers)
      phoneChart_.layers =
          SwingChartLayers::initialFor(row ? std::optional(row->setup) : std::nullopt);
    ui::Children header;
    if (row != nullptr) {
      header.push_back(swingWhyCard(*row, side, type));
      header.push_back(ui::gap(10));
    }
    // The candles may still be loading here; the change then comes from the row, if there is one.
    header.push_back(swingVerdictCard(*a, dayChange(candles.value(), row)));
    header.push_back(ui::gap(10));
    const std::string sym = symbol_;
    // The retry handler outlives this builder call, so it captures the container's address and a
    // copy of the symbol instead of the local context.
    ProviderContainer* container = &b.container();
    header.push_back(swingChartCard(
        *a, candles, row ? swingKeyLevel(*row, side, type) : std::nullopt, phoneChart_,
        [container, sym] { container->invalidate(swingCandlesProvider(sym)); },
        [this] { setState(); }));
    header.push_back(ui::gap(12));
    Gtk::Widget* content = tab_ == 0   ? swingRoomSection(*a)
                           : tab_ == 1 ? swingTurnsSection(*a)
                                       : swingMovesSection(*a);
    Gtk::Widget* scroller = phoneScroller(std::move(header), content);
    Gtk::Widget* openBar = ui::padding(
        ui::tap(ui::box(ui::center(ui::row(
                            {ui::icon("chart-candlestick", 16, Color::hex(0xFFFFFF)), ui::gap(8),
                             ui::text("Open stock page", AppTextStyle::text14SemiBold().white())})),
                        BoxStyle{.color = kBrandGreen,
                                 .radius = Corners(12),
                                 .minHeight = static_cast<double>(scaledPx(46))}),
                [sym] {
                  ui::Haptics::lightImpact();
                  openStock(sym);
                },
                {.name = "Open stock page"}),
        Insets::symmetric(16, 10));
    // The button bar stays outside the scroller, so it remains in view at the bottom.
    return ui::column({ui::expanded(scroller), openBar});
  });
  return ui::column({bar, ui::expanded(body)});
}

Gtk::Widget* SwingDetailPage::buildDesktop(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& b) -> Gtk::Widget* {
    const DeskPalette& p = DeskPalette::of();
    const SwingState& s = b.watch(swingProvider);
    const auto& analysis = b.watch(swingAnalysisProvider(swingSymbolKey(symbol_, s.query)));
    const auto& candles = b.watch(swingCandlesProvider(symbol_));
    const SwingRow* row = setup_ && s.result ? swingRowFor(*s.result, *setup_, symbol_) : nullptr;
    const SwingBreakType type = effectiveType(s.query);
    const SwingSide side = effectiveSide(s.query);
    const std::string sym = symbol_;
    // The price waits for the analysis; until then the header stands without a trailing part.
    Gtk::Widget* trailing = nullptr;
    if (const SwingAnalysis* a = analysis.value()) {
      const auto change = dayChange(candles.value(), row);
      trailing = ui::row({ui::text(DeskFormat::price(a->ltp), DeskText::numberLarge(p).size(20)),
                          ui::gap(8), change ? DeskChangePill{.value = change}.build() : nullptr});
    }
    // Built before the analysis is examined, so the title and the stock page button are there
    // while loading and after an error. An empty company name counts as none.
    Gtk::Widget* header =
        DeskToolHeader{
            .title = symbol_,
            .subtitle = companyName_ && !companyName_->empty() ? companyName_ : std::nullopt,
            .icon = DeskSymbolBadge{.symbol = symbol_, .size = 32}.build(),
            .actions = {DeskButton{.label = "Stock page",
                                   .onPressed = [sym] { openStock(sym); },
                                   .icon = "arrow-up-right"}
                            .build()},
            .trailing = trailing}
            .build();
    Gtk::Widget* body = nullptr;
    const SwingAnalysis* a = analysis.value();
    if (analysis.hasError() && a == nullptr) {
      ui::BuildContext rc = b;
      body = ui::center(DeskError{.onRetry = [this, rc]() mutable { retryAnalysis(rc); }}.build());
    } else if (a == nullptr) {
      // The placeholder follows the loaded layout, chart panel on the left and side column on the
      // right, with 380 as the middle of the widths sideWidth can return.
      body = ui::row(
          {ui::expanded(
               ui::padding(ui::box(ui::column({DeskSkeleton{.width = 180, .height = 14}.build(),
                                               ui::expanded(DeskSkeleton{.height = 300}.build())},
                                              {.spacing = 12}),
                                   chartSurface(p)),
                           Insets::only(16, 20, 20, 20))),
           ui::sized(ui::divider({.color = p.border, .vertical = true}), 1, -1),
           ui::sized(
               ui::column({DeskSkeleton{.height = 70}.build(), DeskSkeleton{.height = 104}.build(),
                           DeskSkeleton{.height = 34}.build(), DeskSkeleton::rows(5)},
                          {.spacing = 10}),
               380, -1)},
          {.cross = ui::CrossAxis::stretch});
    } else {
      // Separate from the phone's choice, so each layout keeps its own layers; also set only once.
      if (!deskChart_.layers) {
        deskChart_.layers =
            SwingChartLayers::initialFor(row ? std::optional(row->setup) : std::nullopt);
      }
      ProviderContainer* container = &b.container();
      std::vector<SwingChartPeriod> periods = {
          SwingChartPeriod::threeMonths, SwingChartPeriod::sixMonths, SwingChartPeriod::oneYear};
      // The period buttons and layer chips change only `deskChart_` and rebuild. Just the chart's
      // retry invalidates the candles and so fetches them again.
      Gtk::Widget* chartPanel = ui::box(
          ui::column(
              {ui::row({ui::text("Daily", DeskText::title(p)), ui::spacer(),
                        DeskSegmented<SwingChartPeriod>{.values = periods,
                                                        .selected = deskChart_.period,
                                                        .labelOf =
                                                            [](const SwingChartPeriod& v) {
                                                              return std::string(
                                                                  swingChartPeriodLabel(v));
                                                            },
                                                        .onChanged =
                                                            [this](const SwingChartPeriod& v) {
                                                              setState([this, v] {
                                                                deskChart_.period = v;
                                                              });
                                                            }}
                            .build()}),
               ui::expanded(deskChartArea(
                   *a, candles, row ? swingKeyLevel(*row, side, type) : std::nullopt, deskChart_,
                   [container, sym] { container->invalidate(swingCandlesProvider(sym)); }, 460)),
               deskLayerChips(*a, deskChart_, [this] { setState(); })},
              {.spacing = 12}),
          chartSurface(p));
      ui::Children side_;
      if (row != nullptr) {
        // The setup and why the stock is on its list; the sentence shows when the pointer rests.
        const std::string subtitle = SwingCardSpec::of(*row, side, type).subtitle;
        side_.push_back(ui::tooltip(
            DeskScanCallout{
                .title = swingSetupTitle(row->setup),
                .body = subtitle.empty() ? std::nullopt : std::optional(deskMonthFirst(subtitle)),
                .icon = swingSetupIcon(row->setup),
                .color = deskTone(p, swingColor(swingRowTone(*row, side, type)))}
                .build(),
            SwingLanguage::whyLine(*row, side, type)));
        side_.push_back(ui::gap(10));
      }
      side_.push_back(DeskSwingVerdict{.analysis = analysis}.build());
      side_.push_back(ui::gap(12));
      // Only the section of the open tab is built; the offsets of the others are kept in
      // `scroll_`.
      Gtk::Widget* content = tab_ == 0   ? swingRoomSection(*a)
                             : tab_ == 1 ? swingTurnsSection(*a)
                                         : swingMovesSection(*a);
      // The column scrolls as a whole: the callout and the verdict scroll away, the tab strip
      // stops at the top.
      Gtk::Widget* sideColumn =
          tabScroller(std::move(side_), deskTabsHeader("swing-desk-tabs", 0),
                      deskTabsHeader("swing-desk-pinned-tabs", 16), content, 16);
      // Uses the host's real width, or 1280 when there is no host, which gives a 380 wide column.
      const int width = sideWidth(b.host() != nullptr ? b.host()->get_allocated_width() : 1280);
      body = ui::row({ui::expanded(ui::padding(chartPanel, Insets::only(16, 20, 20, 20))),
                      ui::sized(ui::divider({.color = p.border, .vertical = true}), 1, -1),
                      ui::sized(ui::box(sideColumn, BoxStyle{.color = p.surface}), width, -1)},
                     {.cross = ui::CrossAxis::stretch});
    }
    return ui::box(ui::column({header, ui::expanded(body)}), BoxStyle{.color = p.canvas});
  });
}

}  // namespace veltaro
