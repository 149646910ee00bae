/*
 * Draws the buying and selling brokers of a period as two lists, laid out here for the phone and
 * handed to DeskTopBrokersTool for the desktop. Both layouts watch view_ and the provider entry
 * for its limit and period, so a tap only has to write a new View: the consumer rebuilds and asks
 * for the matching entry. The phone draws no more than visibleCount of the loaded rows, while the
 * desktop passes the answer on and grows only the limit. Reloading goes through container_, which
 * the two builders store, so a build has to come first.
 */
#include "app/features/broker_tools/pages/top_brokers_page.h"

#include <algorithm>

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/state_views.h"
#include "app/features/broker_tools/pages/desk_top_brokers_tool.h"
#include "app/features/broker_views/kit/desk_broker_kit_rules.h"
#include "app/features/broker_views/widgets/desk_broker_kit.h"
#include "app/features/brokers/models/top_brokers_view.h"
#include "app/features/brokers/repositories/broker_tools_repository.h"
#include "app/features/brokers/widgets/broker_tool_kit.h"

namespace veltaro {

namespace {

// One line of a side: the broker number takes two parts of the width, the amount three.
Gtk::Widget* twoThreeRow(Gtk::Widget* broker, Gtk::Widget* amount) {
  // The header and the rows both use these weights, which keeps the columns in line: of 200 units
  // of width, 80 go to the number and 120 to the amount.
  return partsRow({{broker, 2}, {amount, 3}});
}

// Builds one side as a card: a gradient header, at most `visible` rows in the order received, and
// a "No data" line for an empty side. The two sides are cut separately, so one may end sooner than
// the other.
Gtk::Widget* sideTable(const std::vector<TopBrokerEntry>& rows, std::int64_t visible,
                       const std::string& amountTitle, const std::string& name) {
  ui::Children lines;
  lines.push_back(ui::box(
      ui::padding(
          twoThreeRow(
              ui::text("Broker no.", AppTextStyle::text12SemiBold().color(Color::hex(0xFFFFFF)),
                       {.align = ui::TextAlign::center}),
              ui::text(amountTitle, AppTextStyle::text12SemiBold().color(Color::hex(0xFFFFFF)),
                       {.align = ui::TextAlign::end})),
          Insets::symmetric(12, 10)),
      BoxStyle{.gradient = Gradient{{kBrandGreen, kBrandGreen.withOpacityFactor(0.75)}, 90}}));
  // With visible at 5, a side of 12 rows draws 5 and a side of 3 draws 3. The count must not be
  // negative, since the cast to an unsigned type would turn it into a huge number and the whole
  // list would be drawn.
  const std::size_t shown = std::min<std::size_t>(rows.size(), static_cast<std::size_t>(visible));
  for (std::size_t i = 0; i < shown; ++i) {
    lines.push_back(ui::box(
        ui::padding(
            twoThreeRow(ui::text(rows[i].brokerId, AppTextStyle().text13().bold().textPrimary(),
                                 {.align = ui::TextAlign::center}),
                        ui::text(topBrokersAmountText(rows[i].amount),
                                 AppTextStyle::text13Medium().textPrimary(),
                                 {.align = ui::TextAlign::end})),
            Insets::symmetric(12, 9)),
        BoxStyle{.color = i % 2 == 1 ? AppColors::container() : AppColors::surface()}));
  }
  // The header has already been added, so an empty side keeps its title and its place beside the
  // other one.
  if (rows.empty()) {
    lines.push_back(ui::padding(ui::center(ui::text("No data", AppTextStyle::text12Regular().color(
                                                                   AppColors::textTertiary()))),
                                Insets::all(16)));
  }
  // The name tells the two otherwise alike tables apart in the widget tree.
  return ui::named(
      ui::card(ui::column(std::move(lines)), {.radius = 10,
                                              .color = AppColors::surface(),
                                              .padding = Insets(),
                                              .border = Border{1, AppColors::divider()}}),
      name);
}

}  // namespace

// Returns false until a layout has been built, because the container comes from the build context.
// After that it starts the read and returns true without waiting for the result. The key must be
// the same limit and period that the layouts watch, or a list that is not on screen would be
// reloaded.
bool TopBrokersPage::refresh() {
  if (container_ == nullptr) return false;
  const View& v = view_.value();
  // Read again in place: the sides shown stay until the new ones arrive, and stay (marked) when
  // the read fails.
  container_->notifier(topBrokersProvider({v.limit, v.timeframe})).refresh();
  return true;
}

Gtk::Widget* TopBrokersPage::buildDesktop(ui::BuildContext& ctx) {
  // Kept because refresh() receives no context of its own.
  container_ = &ctx.container();
  desktop_ = true;
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching the state here is what turns a later view_.set into a rebuild with a new provider
    // key.
    const View view = c.watch(view_);
    const auto& data = c.watch(topBrokersProvider({view.limit, view.timeframe}));
    std::optional<TopBrokersResponse> previous;
    // A raised limit is a new key with no value at first. Going from 20 to 40, the answer held for
    // 20 is looked up and passed as `previous`, so the tool has rows to show meanwhile. At the
    // starting limit of 20 there is no shorter list to fall back on.
    if (data.isLoading() && data.value() == nullptr && view.limit > 20) {
      if (const auto* shorter =
              c.read(topBrokersProvider({view.limit - 20, view.timeframe})).value()) {
        previous = *shorter;
      }
    }
    // Stays empty when there is nothing further to ask for, so the tool receives a callback only
    // when more rows can be requested.
    std::function<void()> more;
    if (deskTopBrokersCanShowMore(data, view.limit)) {
      more = [this] {
        // Starts from the current state rather than the one captured at build time, and changes
        // only the limit: 20, 40, 60. The visibleCount used by the phone layout is left as it was.
        View next = view_.value();
        next.limit += 20;
        view_.set(next);
      };
    }
    return DeskTopBrokersTool{
        .data = data,
        .previous = previous,
        .timeframe = view.timeframe,
        .onTimeframe =
            [this](AccDistTimeframe t) {
              // Picking the period already shown must not throw away a list that has been
              // extended.
              if (t == view_->timeframe) return;
              // A new period starts over with 5 visible rows and a limit of 20, since the paging
              // reached belonged to the old list.
              view_.set(View{t, 5, 20});
            },
        .onRefresh = [this] { refresh(); },
        .onShowMore = more,
        .onOpenBroker = [](const TopBrokerEntry& e) { deskOpenBrokerFocus(e.brokerId); }}
        .build();
  });
}

Gtk::Widget* TopBrokersPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  desktop_ = false;
  return ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const View view = c.watch(view_);
    const auto& state = c.watch(topBrokersProvider({view.limit, view.timeframe}));
    const TopBrokersResponse* value = state.value();
    std::string subtitle;
    // The subtitle stays empty until an answer with a date range is there.
    if (value && value->dateRange) subtitle = "(data as per " + *value->dateRange + ")";

    // The tap handler needs the chip as the sheet's anchor, but the chip exists only once ui::tap
    // has returned. The handler therefore captures this shared cell, which is filled right after,
    // and reads it when tapped.
    auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
    Gtk::Widget* chip = ui::tap(
        ui::card(ui::row({ui::icon("clock", 14, AppColors::textSecondary()), ui::gap(6),
                          ui::text(std::string(accDistTimeframeLabel(view.timeframe)),
                                   AppTextStyle::text13Medium().textPrimary()),
                          ui::gap(4), ui::icon("chevron-down", 14, AppColors::textSecondary())}),
                 {.radius = 8,
                  .color = AppColors::surface(),
                  .padding = Insets::symmetric(12, 8),
                  .border = Border{1, AppColors::divider()}}),
        [this, anchor, alive = c.region()->lifetime()] {
          TimespanSelectionSheet::show(*anchor, view_->timeframe,
                                       [this, alive](std::optional<AccDistTimeframe> picked) {
                                         // The answer comes later, when the region that built the
                                         // chip may be gone, so its lifetime is checked before the
                                         // page is touched. An empty pick leaves the period alone.
                                         if (!alive.alive() || !picked) return;
                                         view_.set(View{*picked, 5, 20});
                                       });
        },
        {.name = "top-brokers-timespan"});
    *anchor = chip;

    // The order of these cases matters: the spinner is only for a first load without data, so a
    // reload that still holds rows goes on to draw them. The null check has to come before the
    // value is read for its success flag.
    Gtk::Widget* results = nullptr;
    if (state.isLoading() && !state.hasData()) {
      results = ui::sized(ui::center(ui::spinner(28, kBrandGreen)), -1, 300);
    } else if (value == nullptr) {
      results =
          ui::column({ui::icon("circle-alert", 36, AppColors::loss()),
                      ui::text("Failed to load data", AppTextStyle::text14Medium().textPrimary())},
                     {.spacing = 8, .cross = ui::CrossAxis::center});
    } else if (!value->success) {
      results = ui::center(ui::text(value->error.value_or("No data available"),
                                    AppTextStyle::text13Medium().textSecondary(),
                                    {.align = ui::TextAlign::center}));
    } else {
      // The longer side counts, so 20 buyers and 12 sellers make 20 loaded rows and the button
      // stays until both sides are fully shown.
      const std::int64_t loaded =
          static_cast<std::int64_t>(std::max(value->topBuyers.size(), value->topSellers.size()));
      ui::Children parts;
      if (state.isStale()) {
        parts.push_back(staleNoticeWidget(state.asOf(), [this] { refresh(); }));
        parts.push_back(ui::gap(12));
      }
      parts.push_back(ui::row(
          {ui::expanded(sideTable(value->topBuyers, view.visibleCount, "Buy Amt.", "top-buyers")),
           ui::gap(8),
           ui::expanded(
               sideTable(value->topSellers, view.visibleCount, "Sell Amt.", "top-sellers"))},
          {.cross = ui::CrossAxis::start}));
      // The button is offered while loaded rows are hidden, or when the answer filled the limit
      // and the backend may have more. With a limit of 20, 12 loaded and 5 visible offers it, 12
      // loaded and 15 visible does not, and 20 loaded with 20 visible does.
      if (loaded > view.visibleCount || loaded >= view.limit) {
        parts.push_back(ui::gap(12));
        parts.push_back(
            ui::named(
                ui::card(
                    ui::center(ui::text("View More",
                                        AppTextStyle::text13SemiBold().color(AppColors::loss()))),
                    {.radius = 8,
                     .color = AppColors::surface(),
                     .padding = Insets::symmetric(12, 10),
                     .border = Border{1, AppColors::divider()},
                     .onTap =
                         [this, loaded, view] {
                           ui::Haptics::lightImpact();
                           // Works from the counts of the build that drew the button. A larger
                           // visibleCount alone only reveals rows already loaded, while a larger
                           // limit changes the provider key and so asks for another list.
                           const auto next =
                               nextTopBrokersPagination(loaded, view.limit, view.visibleCount);
                           view_.set(View{view.timeframe, next.visibleCount, next.limit});
                         }}),
                "top-brokers-more"));
      }
      results = ui::column(std::move(parts));
    }
    Gtk::Widget* scroller = ui::scroll(
        ui::padding(ui::column({ui::align(chip, ui::Alignment::centerLeft), ui::gap(16), results}),
                    Insets::all(12)));
    // The pull hands its `done` callback to the provider's refresh, which the page's own refresh()
    // has no parameter for, so the gesture is tied to the read and not to this function returning.
    Gtk::Widget* body = ui::refreshable(scroller, pull_, [this](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      const View& v = view_.value();
      container_->notifier(topBrokersProvider({v.limit, v.timeframe})).refresh(std::move(done));
      ui::Haptics::lightImpact();
    });
    return ui::column(
        {customAppBar({.title = "Top Brokers", .subtitle = subtitle}), ui::expanded(body)});
  });
}

}  // namespace veltaro
