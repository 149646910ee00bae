/*
 * Shows a ranked dividend leaderboard, either through a desktop page created on first use or as a
 * phone layout built here. The phone body watches the leaderboard provider and the symbol of the
 * open card, and is rebuilt when either changes. Taps don't alter the list themselves: they pass a
 * sort, fiscal year or refresh to the provider's notifier, and the new state comes back through
 * the watch. Both build paths store the provider container, which refreshes and tap handlers use
 * later. Chip fades and card heights are kept in page members, because rebuilt widgets couldn't
 * remember them.
 */
#include "app/features/market_lists/pages/dividend_leaderboard_page.h"

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_size.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/look_fade.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/features/market_lists/pages/desk_dividend_leaderboard_page.h"
#include "app/features/stock/utils/number_text.h"
#include "app/features/stock_detail/models/dividend_leaderboard_view.h"
#include "app/features/stock_detail/repositories/dividend_service.h"

namespace veltaro {

namespace {

// `name` is passed apart from the visible label, so the label can change without changing the
// widget's name. Both looks have a border of 1 and the same padding, so selecting a pill changes
// its colours but not its size.
Gtk::Widget* pill(const std::string& label, bool selected, bool enabled,
                  std::function<void()> onTap, const std::string& name) {
  const Color fg = selected ? Color::hex(0xFFFFFF) : AppColors::textPrimary();
  Gtk::Widget* body =
      ui::box(ui::center(ui::text(label, AppTextStyle::text13SemiBold().color(fg))),
              BoxStyle{.color = selected ? kBrandGreen : AppColors::card(),
                       .radius = 20,
                       .padding = Insets::symmetric(16, 8),
                       .border = Border{1, selected ? kBrandGreen : AppColors::border()}});
  return ui::tap(body, std::move(onTap), {.enabled = enabled, .name = name});
}

// A fiscal-year chip; a change of selection moves between its looks over 180 ms (`share` is
// kept by the page, so the move goes on across the page's rebuilds).
Gtk::Widget* chip(const std::string& label, bool selected, bool enabled,
                  std::function<void()> onTap, std::shared_ptr<ui::CarriedTween> share) {
  // Both faces use the same text style, padding and border width, so the fade changes colours
  // only. `label` can be captured by reference because `face` is called only before `chip`
  // returns.
  auto face = [&label](bool on) {
    const Color fg = on ? kBrandGreen : AppColors::textSecondary();
    return ui::box(ui::text(label, AppTextStyle::text12SemiBold().color(fg),
                            {.maxLines = 1, .ellipsis = false, .wrap = false}),
                   BoxStyle{.color = on ? kBrandGreen.withOpacityFactor(0.12) : AppColors::card(),
                            .radius = 16,
                            .padding = Insets::symmetric(12, 6),
                            .border = Border{1, on ? kBrandGreen : AppColors::border()}});
  };
  return ui::tap(ui::lookFade(face(false), face(true), selected,
                              {.durationMs = 180, .share = std::move(share)}),
                 std::move(onTap), {.enabled = enabled, .name = label});
}

// The height of the window `c` builds in (800 before it has one).
int windowHeight(ui::BuildContext& c) {
  // GTK's get_toplevel() returns the topmost ancestor even when that is not a window, hence the
  // get_is_toplevel() test. A widget without an allocation yet reports a height of 1, so only more
  // than 1 counts as a real size.
  if (Gtk::Widget* shown = c.region() != nullptr ? c.region()->get_toplevel() : nullptr;
      shown != nullptr && shown->get_is_toplevel() && shown->get_allocated_height() > 1) {
    return shown->get_allocated_height();
  }
  return 800;
}

// The five columns of the header and the cards: rank, symbol, three figures, the arrow.
Gtk::Widget* columns(Gtk::Widget* rank, Gtk::Widget* symbol, Gtk::Widget* a, Gtk::Widget* b,
                     Gtk::Widget* c, Gtk::Widget* arrow) {
  // The fixed widths keep the header and every card in line whatever their texts. They add up to
  // 256, and the five gaps of 6 bring that to 286; the symbol cell takes the rest.
  return ui::row({ui::sized(rank, 28, -1), ui::expanded(symbol), ui::sized(a, 72, -1),
                  ui::sized(b, 72, -1), ui::sized(c, 64, -1), ui::sized(arrow, 20, -1)},
                 {.spacing = 6});
}

Gtk::Widget* right(const std::string& text, const AppTextStyle& style) {
  return ui::text(text, style, {.maxLines = 1, .align = ui::TextAlign::end});
}

// Watches one symbol's dividends in a consumer of its own, so their arrival rebuilds this block
// rather than the whole page. The symbol is captured by value because the builder can run again
// after this call has returned.
Gtk::Widget* history(ui::BuildContext& ctx, const std::string& symbol) {
  return ui::consumer(ctx, [symbol](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(symbolDividendsProvider(symbol));
    const auto* list = state.value();
    const AppTextStyle note = AppTextStyle::text12Regular().textSecondary();
    // The error text shows only when there is no list at all; a state holding both a list and an
    // error still shows its rows.
    if (list == nullptr && state.hasError()) return ui::text("Could not load history", note);
    if (list == nullptr) return ui::row({ui::spinner(16, kBrandGreen)});
    if (list->empty()) return ui::text("No additional history", note);
    ui::Children rows;
    // Shows at most the first five records in the order the provider gives them: seven records
    // give five rows, three give three.
    for (std::size_t i = 0; i < list->size() && i < 5; ++i) {
      const auto& d = (*list)[i];
      const AppTextStyle t = AppTextStyle::text12Regular().textPrimary();
      rows.push_back(
          ui::row({ui::expanded(ui::text("FY " + d.fiscalYearAd, t)),
                   ui::sized(ui::text("B " + dividendPercentText(d.bonusPct), t), 80, -1),
                   ui::sized(ui::text("C " + dividendPercentText(d.cashPct), t), 80, -1),
                   ui::sized(right(dividendPercentText(d.totalDividendPct),
                                   AppTextStyle::text12SemiBold().color(AppColors::gain())),
                             70, -1)},
                  {.spacing = 6}));
    }
    return ui::column(rows, {.spacing = 6});
  });
}

// Called only for the open card, so the history provider is watched here for that symbol alone.
Gtk::Widget* details(ui::BuildContext& ctx, const DividendLeaderboardEntry& e) {
  ui::Children chips;
  for (const auto& text : dividendDetailChips(e)) {
    chips.push_back(ui::box(ui::text(text, AppTextStyle::text12Medium().textPrimary()),
                            BoxStyle{.color = AppColors::surface(),
                                     .radius = 8,
                                     .padding = Insets::symmetric(10, 4),
                                     .border = Border{1, AppColors::border()}}));
  }
  // Copied because `e` refers to an entry in the provider's state, while the button's handler runs
  // later, when that entry may have been replaced.
  const std::string symbol = e.symbol;
  return ui::column(
      {ui::divider({.thickness = 1, .color = AppColors::border()}),
       ui::text(e.companyName, AppTextStyle::text13SemiBold().textPrimary()),
       ui::wrap(chips, {.spacing = 8, .runSpacing = 8}),
       ui::text("Recent history", AppTextStyle::text12Bold().textSecondary()), history(ctx, symbol),
       ui::row({ui::spacer(),
                customButton(
                    {.label = "View stock",
                     .onPressed = [symbol] { StockDetailRoute{.symbol = symbol}.push(); },
                     .height = 34,
                     .labelStyle = AppTextStyle::text13SemiBold().color(Color::hex(0xFFFFFF))})})},
      {.spacing = 10});
}

}  // namespace

// Returns false until one of the build methods has stored a container. True means that a refresh
// was requested, not that it has finished or succeeded.
bool DividendLeaderboardPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(dividendLeaderboardProvider).refresh();
  return true;
}

DividendLeaderboardPage::DividendLeaderboardPage() = default;
// Defined here, where the desktop page's header is included, since destroying a unique_ptr needs
// the complete type.
DividendLeaderboardPage::~DividendLeaderboardPage() = default;

Gtk::Widget* DividendLeaderboardPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Created once and reused, so whatever the desktop page holds outlives a rebuild.
  if (!desk_) desk_ = std::make_unique<DeskDividendLeaderboardPage>();
  return desk_->build(ctx);
}

// The app bar stays outside the consumer, so a change of state rebuilds only the body below it.
// The handlers capture `this`, so the page must outlive the widgets it returns.
Gtk::Widget* DividendLeaderboardPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const DividendLeaderboardState& s = c.watch(dividendLeaderboardProvider);
    // Holds one symbol or nothing, which is why opening a card closes the one that was open.
    const std::optional<std::string>& open = c.watch(expanded_);
    // Centred in a box of 70 % of the window's height, inside the list that pulls to refresh.
    auto centred = [height = 0.7 * windowHeight(c)](Gtk::Widget* w) {
      // With a window 1000 high the box is at least 700; with the fallback of 800 it is at least
      // 560. As a minimum, it still lets taller content grow.
      return ui::box(ui::center(w), BoxStyle{.minHeight = height});
    };
    Gtk::Widget* content = nullptr;
    // The spinner and the error view need an empty list. During a reload with entries present the
    // list stays on screen, and only the pills and year chips are disabled.
    if (s.isLoading && s.entries.empty()) {
      content = centred(ui::spinner(32, kBrandGreen));
    } else if (s.error && s.entries.empty()) {
      content = centred(ui::column(
          {ui::icon("circle-alert", 40, AppColors::loss()),
           ui::text("Could not load leaderboard", AppTextStyle::text16SemiBold().textPrimary()),
           ui::text(*s.error, AppTextStyle::text12Regular().textSecondary(),
                    {.maxLines = 3, .align = ui::TextAlign::center}),
           customButton({.label = "Retry", .onPressed = [this] { refresh(); }})},
          {.spacing = 10, .cross = ui::CrossAxis::center}));
    } else if (s.entries.empty()) {
      content = centred(emptyStateWidget(
          "No leaderboard data", "Dividend leaderboard is not available right now.", "trophy"));
    } else {
      const std::string sort = s.sort;
      // The entries can't be empty in this branch, so there is a leader to describe.
      const auto strip = dividendLeaderStrip(s.entries, s.fiscalYear, sort);
      ui::Children parts;
      ui::Children heroRight = {ui::text(strip.symbol, AppTextStyle::text20Bold().textPrimary()),
                                ui::text(strip.metric + " " + strip.caption,
                                         AppTextStyle::text13SemiBold().color(AppColors::gain()))};
      if (strip.companyName) {
        heroRight.push_back(ui::text(
            *strip.companyName, AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1}));
      }
      parts.push_back(ui::box(
          ui::column({ui::text(strip.fiscalYear, AppTextStyle::text12Medium().textSecondary()),
                      ui::column(heroRight, {.spacing = 2})},
                     {.spacing = 6}),
          BoxStyle{.color = kBrandGreen.withOpacityFactor(0.1),
                   .radius = 12,
                   .padding = Insets::all(14)}));
      // Makes a tap handler for one sort key, which it copies. The open card is closed before the
      // new sort is requested.
      auto pickSort = [this](const std::string& key) {
        return [this, key] {
          ui::Haptics::selectionClick();
          expanded_.set(std::nullopt);
          container_->notifier(dividendLeaderboardProvider).setSort(key);
        };
      };
      // Any sort other than yield counts as total, so exactly one of the two pills is selected.
      parts.push_back(
          ui::row({ui::expanded(pill("Total %", sort != kDividendSortYield, !s.isLoading,
                                     pickSort(kDividendSortTotal), "sort-total")),
                   ui::expanded(pill("Yield %", sort == kDividendSortYield, !s.isLoading,
                                     pickSort(kDividendSortYield), "sort-yield"))},
                  {.spacing = 10}));
      ui::Children years;
      // The leading nullopt stands for no particular year and becomes the "Latest" chip, ahead of
      // the recent years.
      std::vector<std::optional<std::string>> values = {std::nullopt};
      for (const auto& label : FiscalYearOptions::recentYears()) values.emplace_back(label);
      for (const auto& value : values) {
        // Compares with the requested year, not the year shown in the strip: when none was
        // requested, "Latest" is selected, since two empty optionals are equal.
        const bool selected = value == s.requestedFiscalYear;
        // The selected year is no choice to make again: its tap does nothing.
        const std::string label = value ? "FY " + *value : "Latest";
        // The first lookup of a label adds an empty pointer, filled just below; later builds get
        // the same tween back and can continue a running fade.
        auto& share = chipLooks_[label];
        if (!share) share = std::make_shared<ui::CarriedTween>(180, Curve::easeInOut);
        years.push_back(chip(
            label, selected, !s.isLoading,
            [this, value, selected] {
              if (selected) return;
              ui::Haptics::selectionClick();
              expanded_.set(std::nullopt);
              container_->notifier(dividendLeaderboardProvider).setFiscalYear(value);
            },
            share));
      }
      parts.push_back(
          ui::scroll(ui::row(years, {.spacing = 8}), {.vertical = false, .horizontal = true}));
      // Titles and card figures are both chosen by the same `sort`, so the headings match the
      // numbers beneath them.
      const auto titles = dividendColumnTitles(sort);
      const AppTextStyle head = AppTextStyle::text11SemiBold().textSecondary();
      // The side padding of 12 equals the cards' own padding, and the empty last cell keeps the
      // arrow's width, so titles stand over their figures.
      parts.push_back(ui::padding(
          columns(ui::text(titles[0], head), ui::text(titles[1], head), right(titles[2], head),
                  right(titles[3], head), right(titles[4], head), ui::gap(0)),
          Insets::symmetric(12, 0)));
      for (std::size_t i = 0; i < s.entries.size(); ++i) {
        const auto& e = s.entries[i];
        // Matching by symbol rather than position keeps the same stock open if a refresh moves it.
        // When nothing is open, the empty optional equals no symbol.
        const bool isOpen = open == e.symbol;
        // The rank is the entry's place in the list as received, counted from 1; nothing is sorted
        // here.
        Gtk::Widget* row = columns(
            ui::text(std::to_string(i + 1), AppTextStyle::text13SemiBold().textSecondary()),
            ui::column({ui::text(e.symbol, AppTextStyle::text14Bold().textPrimary()),
                        ui::text(e.sector, AppTextStyle::text11Regular().textSecondary(),
                                 {.maxLines = 1})}),
            right(dividendPercentText(dividendPrimary(e, sort)),
                  AppTextStyle::text13SemiBold().color(AppColors::gain())),
            right(toFixed(e.currentPrice, 2), AppTextStyle::text13Medium().textPrimary()),
            right(dividendPercentText(dividendSecondary(e, sort)),
                  AppTextStyle::text12Regular().color(AppColors::textTertiary())),
            ui::icon(isOpen ? "chevron-up" : "chevron-down", 16, AppColors::textSecondary()));
        ui::Children card = {row};
        if (isOpen) card.push_back(details(c, e));
        const std::string symbol = e.symbol;
        // Opening or closing grows or shrinks the card over 180 ms from the height it had.
        auto& height = cardHeights_[symbol];
        // Kept by symbol in the page because each toggle rebuilds the card; a new memory would
        // have no earlier height to start from.
        if (!height) height = std::make_shared<ui::SizeMemory>();
        Gtk::Widget* grown = ui::animatedSize(ui::column(card, {.spacing = 10}),
                                              {.durationMs = 180,
                                               .curve = Curve::easeOut,
                                               .align = ui::AnimatedSizeOptions::Align::top,
                                               .memory = height});
        grown->set_name("dividend-card-" + symbol);
        parts.push_back(ui::card(grown, {.radius = 12,
                                         .color = AppColors::card(),
                                         .padding = Insets::all(12),
                                         .border = Border{1, AppColors::border()},
                                         .onTap = [this, symbol] {
                                           ui::Haptics::lightImpact();
                                           // Reads the current value at the time of the tap. With
                                           // "A" open, tapping "A" closes it, while tapping "B"
                                           // stores "B" and so closes "A".
                                           expanded_.set(expanded_.value() == symbol
                                                             ? std::nullopt
                                                             : std::optional<std::string>(symbol));
                                         }}));
      }
      content = ui::column(parts, {.spacing = 6});
    }
    // Wraps whichever content was chosen, so the loading, error and empty views can be pulled to
    // refresh too.
    return ui::refreshable(ui::scroll(ui::padding(content, Insets::all(16))),
                           [this](std::function<void()> done) {
                             ui::Haptics::mediumImpact();
                             // `done` is handed on to be called when the notifier reports back, so
                             // the pull ends with the refresh and not at its start. It is tested
                             // first because calling an empty std::function throws.
                             container_->notifier(dividendLeaderboardProvider).refresh([done] {
                               ui::Haptics::lightImpact();
                               if (done) done();
                             });
                           });
  });
  return ui::box(ui::column({customAppBar({.title = "Dividend Leaderboard"}), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
