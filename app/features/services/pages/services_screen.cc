/*
 * Builds the phone layout of the tools hub and hands the desktop layout to a page object it owns.
 * Two observables steer the phone page: searching_ picks between catalogue and search, and text_
 * carries the typed words to the parts that watch it. The matches are a plain member that nothing
 * watches, so they must be updated before text_ is. Both the catalogue and the matches are drawn
 * by one tile grid, sized from the width measured when the phone page is built.
 */
#include "app/features/services/pages/services_screen.h"

#include <gtkmm/entry.h>

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "app/features/services/utils/open_service_tool.h"
#include "app/features/services/utils/services_layout.h"
#include "app/features/services/widgets/service_actions_sheet.h"
#include "app/features/services/widgets/services_card.h"
#include "app/features/tool_catalogue/widgets/service_icons.h"

namespace veltaro {

namespace {

constexpr Color kGold = Color::hex(0xC98F0A);
constexpr Color kViolet = Color::hex(0x7C3AED);

// Scales a design length and rounds it to the nearest pixel: a scaled 22.6 gives 23, where a bare
// cast would cut it to 22.
int px(double v) {
  return static_cast<int>(std::lround(scaled(v)));
}

// The dashed Edit cell at the end of the desk.
Gtk::Widget* addServiceCard(std::function<void()> onTap, int side) {
  const Color tertiary = AppColors::textTertiary();
  auto* label =
      ui::center(ui::column({ui::center(ui::icon("pencil", px(22), tertiary)), ui::gap(px(4)),
                             ui::text("Edit", AppTextStyle::text11Regular().color(tertiary),
                                      {.align = ui::TextAlign::center})}));
  auto* cell = ui::tap(dashedFrame(label, scaled(10), tertiary.withOpacityFactor(0.4)),
                       std::move(onTap), {.name = "Edit"});
  // Takes the side of the tool tiles, so the cell wraps as one more tile of the same grid.
  cell->set_size_request(side, side);
  return cell;
}

// A full-page message with an icon and a title. Without `line`, the smaller gap and second text
// are left out altogether, so the title stays centred.
Gtk::Widget* centredState(const std::string& icon, const std::string& title,
                          const std::string& line = {}) {
  ui::Children kids{ui::center(ui::icon(icon, px(64), AppColors::textTertiary())), ui::gap(12),
                    ui::text(title, AppTextStyle::text16SemiBold().textPrimary(),
                             {.align = ui::TextAlign::center})};
  if (!line.empty()) {
    kids.push_back(ui::gap(6));
    kids.push_back(ui::text(line, AppTextStyle::text13Regular().textSecondary(),
                            {.align = ui::TextAlign::center}));
  }
  return ui::center(ui::column(kids));
}

}  // namespace

// Both layouts get the same navigator, null included, so a tool opens through the same router in
// either one.
ServicesScreen::ServicesScreen(Router* navigator) : navigator_(navigator), desktop_(navigator) {}

ServicesScreen::~ServicesScreen() = default;

void ServicesScreen::start(ui::BuildContext& ctx) {
  // Loads the saved desk as soon as this build is in place; until then the desk shows the fixed
  // tools only.
  ui::BuildContext c = ctx;
  // The task runs after start() has returned, so it holds its own copy of the context rather than
  // the reference.
  postToMainLoop(lifetime(), [c]() mutable { c.container().notifier(tradingDeskProvider).init(); });
}

void ServicesScreen::open(const ServiceItem& item) {
  openServiceTool(item, navigator_);
}

void ServicesScreen::startSearch() {
  searching_.set(true);
}

// Resets the search before leaving it. searchBar() fills its entry from text_, so the next search
// opens with an empty field and the opening prompt instead of the last words.
void ServicesScreen::stopSearch() {
  results_.clear();
  text_.set("");
  searching_.set(false);
}

// The matches go in first because setting text_ is what makes searchBody() rebuild, and that reads
// results_. In the other order the new text could be drawn with the previous matches.
void ServicesScreen::onSearchChanged(const std::string& text) {
  results_ = ServicesData::searchServices(text);
  text_.set(text);
}

// Lays the items out as square tiles. `desk` adds the Edit cell at the end; `live` only permits
// the live mark, which a tile gets when its id is live capable too. The tap handlers keep the raw
// item pointers, so the items must outlive the widgets.
Gtk::Widget* ServicesScreen::grid(const ui::BuildContext& ctx, const ServiceList& items, bool desk,
                                  bool live) {
  const int columns = serviceGridColumns(width_);
  const double pad = scaled(16);
  const double spacing = scaled(10);
  // The width left after both side pads and the gaps between columns, shared out and rounded down.
  // With a width of 420, a scale of 1 and 4 columns, (420 - 32 - 30) / 4 = 89.5 gives 89, and a
  // row takes 4 * 89 + 30 = 386 of the 388 available. Tiles of 90 would need 390 and push the last
  // one to the next row.
  const int side =
      static_cast<int>(std::floor((width_ - 2 * pad - spacing * (columns - 1)) / columns));
  ui::Children cells;
  // Copied because the long-press and Edit handlers run long after this build has returned.
  ui::BuildContext c = ctx;
  for (const ServiceItem* item : items) {
    ServicesCardWidget card{
        .title = item->title,
        .onTap = [this, item] { open(*item); },
        .onLongPress = [this, c,
                        item]() mutable { ServiceActionsSheet::show(c, *item, navigator_); },
        .liveCapable = live && ServicesData::isLiveCapable(item->id)};
    card.icon = serviceCardIcon(*item, AppColors::iconColor(), px(26));
    auto* cell = card.build(ctx);
    cell->set_size_request(side, side);
    cells.push_back(cell);
  }
  if (desk) {
    cells.push_back(addServiceCard([c]() mutable { TradingDeskEditBottomSheet::show(c); }, side));
  }
  // The casts cut any fraction from the gap, so the gaps take no more room than the tile side
  // allowed for.
  return ui::padding(ui::wrap(cells, {.spacing = static_cast<int>(spacing),
                                      .runSpacing = static_cast<int>(spacing)}),
                     Insets::only(scaled(8), pad, scaled(16), pad));
}

// The whole catalogue in one scrolling column. Only the desk sits in a consumer of its own, so an
// edit to the desk redraws that grid and leaves the other sections in place.
Gtk::Widget* ServicesScreen::normalBody(ui::BuildContext& ctx) {
  auto* desk = ui::consumer(ctx, [this](ui::BuildContext& c) {
    // Watched only to be rebuilt on a change; the tiles themselves are read from the notifier on
    // the next line.
    c.watch(tradingDeskProvider);
    return grid(c, c.container().notifier(tradingDeskProvider).getTradingDeskItems(), true, false);
  });
  auto* education = customContainer(
      ui::row({ui::sized(ui::box(ui::center(ui::icon("school", px(22), kViolet)),
                                 BoxStyle{.color = kViolet.withOpacityFactor(0.10),
                                          .radius = Corners(scaled(10))}),
                         px(44), px(44)),
               ui::gap(px(12)),
               ui::expanded(ui::column(
                   {ui::text("Education", AppTextStyle::text15SemiBold().textPrimary()), ui::gap(2),
                    ui::text("Learn stock market basics, strategies & tips",
                             AppTextStyle::text12Regular().textSecondary(), {.maxLines = 2})})),
               ui::icon("chevron-right", px(18), AppColors::textTertiary())}),
      {.onTap =
           [this] {
             ui::Haptics::lightImpact();
             // Without a navigator of its own the page lets the route push itself.
             if (navigator_ != nullptr) {
               navigator_->push(EducationRoute{}.location());
             } else {
               EducationRoute{}.push();
             }
           },
       .margin = Insets::only(scaled(8), scaled(16), scaled(16), scaled(16))});
  auto* body = ui::column({
      customTitleWidget(
          "Your Trading Desk",
          "Your personal space where you track, protect, and improve your trading decisions."),
      desk,
      customTitleWidget("Unlocked Premium", {}, kGold),
      grid(ctx, ServicesData::unlockedPremium(), false, true),
      premiumRibbonWidget("Smart Money Tracker"),
      grid(ctx, ServicesData::premium(), false, true),
      premiumRibbonWidget(
          "Stock Scanner", "scan-search",
          "Built for active traders to filter, analyze, and identify stocks with confidence"),
      grid(ctx, ServicesData::stockScanner(), false, true),
      premiumRibbonWidget("Trade Lab"),
      grid(ctx, ServicesData::premiumPlus(), false, true),
      customTitleWidget("Trade Tools"),
      grid(ctx, ServicesData::tradeTools(), false, false),
      customTitleWidget("Live Market Data"),
      grid(ctx, ServicesData::liveMarketData(), false, true),
      customTitleWidget("Information"),
      grid(ctx, ServicesData::information(), false, true),
      customTitleWidget("Learn & Grow"),
      education,
      ui::gap(px(24)),
  });
  return ui::scroll(body);
}

// Builds the field once for each time the search opens. Only the clear button watches text_ here,
// so typing does not replace the entry and lose its focus and cursor.
Gtk::Widget* ServicesScreen::searchBar(ui::BuildContext& ctx) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_placeholder_text("Search services...");
  entry->set_has_frame(false);
  entry->set_hexpand(true);
  entry->set_name("services-search");
  // Set before the changed handler is connected, so filling in the text does not start a search.
  entry->set_text(text_.value());
  entry->signal_changed().connect([this, entry] { onSearchChanged(entry->get_text()); });
  ui::focusWhenShown(*entry, {.everyTime = true});
  entry->show();
  auto* clear = ui::consumer(ctx, [this, entry](ui::BuildContext& c) -> Gtk::Widget* {
    // An empty gap takes the button's place while there is nothing to clear.
    if (c.watch(text_).empty()) return ui::gap(0);
    // Clears through the entry, whose changed signal runs onSearchChanged(); the field, results_
    // and text_ therefore stay in step.
    return ui::tap(ui::padding(ui::icon("x", 20, AppColors::iconColor()), Insets::all(8)),
                   [entry] { entry->set_text(""); }, {.tooltip = "Clear", .name = "Clear"});
  });
  auto* back =
      ui::tap(ui::padding(ui::icon("arrow-left", 22, AppColors::iconColor()), Insets::all(8)),
              [this] { stopSearch(); }, {.tooltip = "Back", .name = "search-back"});
  auto* bar =
      ui::box(ui::row({back, ui::gap(4), entry, clear}),
              BoxStyle{.color = AppColors::appBarBackground(), .padding = Insets::symmetric(8, 0)});
  bar->set_size_request(-1, 56);
  return bar;
}

Gtk::Widget* ServicesScreen::searchBody(ui::BuildContext& ctx) {
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const std::string& text = c.watch(text_);
    // Tested before the matches, so an empty field shows the prompt whatever the search gives for
    // an empty text.
    if (text.empty()) return centredState("search", "Search for services");
    if (results_.empty()) {
      return centredState("search-x", "No services found", "Try a different search term");
    }
    auto* count = ui::padding(ui::text(serviceResultCountText(results_.size()),
                                       AppTextStyle::text13Medium().textSecondary()),
                              Insets::only(scaled(16), scaled(16), 0, scaled(16)));
    count->set_name("services-result-count");
    return ui::scroll(ui::column({count, grid(c, results_, false, true)}));
  });
}

Gtk::Widget* ServicesScreen::buildPhone(ui::BuildContext& ctx) {
  // GTK reports a width of 1 for a widget that has not been laid out yet. Such a build keeps the
  // last width, 420 at first, as the tile side would otherwise come out negative.
  if (host() != nullptr && host()->get_allocated_width() > 1) {
    width_ = host()->get_allocated_width();
  }
  auto* page = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    if (c.watch(searching_)) {
      return ui::column({searchBar(c), ui::expanded(searchBody(c))});
    }
    auto* searchButton =
        ui::tap(ui::padding(ui::icon("search", 22, AppColors::iconColor()), Insets::all(8)),
                [this] { startSearch(); }, {.tooltip = "Search", .name = "Search"});
    // The festive band lies over the catalogue while the season is on (not over the search).
    const bool* festive = c.watch(dashainSeasonProvider).data();
    // A null season value counts as off, so the band waits until the provider has one.
    return ui::column(
        {customAppBar({.title = "Services", .actions = {searchButton}}),
         ui::expanded(dashainBandOverlay(normalBody(c), festive != nullptr && *festive))});
  });
  return ui::box(page, BoxStyle{.color = AppColors::background()});
}

// The desktop page is a member, so its query and pane width outlive a rebuild.
Gtk::Widget* ServicesScreen::buildDesktop(ui::BuildContext& ctx) {
  return desktop_.build(ctx);
}

}  // namespace veltaro
