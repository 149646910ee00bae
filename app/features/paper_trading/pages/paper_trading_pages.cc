/*
 * Builds the paper-trading screens for pending settlements, the leaderboard and the order history.
 * PaperScreen::buildPhone keeps the provider container and then calls the screen's build, which
 * returns an app bar over a consumer; the consumer watches a provider and is built again when it
 * changes. Each state goes through the screen's shown_ member, which supplies the data to draw,
 * and then becomes an error view, a spinner, an empty message or a scrolling list. Refreshing with
 * F5 calls reload, which renews the provider, and the consumer redraws.
 */
#include "app/features/paper_trading/pages/paper_trading_pages.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>

#include <map>
#include <optional>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/paper_trading/notifiers/paper_order_book_paging.h"
#include "app/features/paper_trading/notifiers/paper_trading_providers.h"
#include "app/features/paper_trading/utils/paper_terminal_texts.h"
#include "app/features/paper_trading/utils/paper_trading_format.h"
#include "app/features/paper_trading/utils/working_day_utils.h"
#include "app/features/paper_trading/widgets/paper_trading_widgets.h"

namespace veltaro {

namespace {

constexpr Color kGreen = Color::hex(0x009E72);
constexpr Color kViolet = Color::hex(0x7C3AED);

// A whole-body message for the empty and failed states. The icon is 40 wide with 20 of padding on
// each side, so the tinted box is 80 across; its radius of 50 is more than half of that, which
// rounds the box to a circle.
Gtk::Widget* centred(const char* icon, Color iconColor, const std::string& title,
                     const std::string& message) {
  return ui::center(
      ui::padding(ui::column({ui::center(ui::box(ui::icon(icon, 40, iconColor),
                                                 BoxStyle{.color = iconColor.withOpacityFactor(0.1),
                                                          .radius = 50,
                                                          .padding = Insets::all(20)})),
                              ui::gap(16),
                              ui::text(title, AppTextStyle::text18SemiBold().textPrimary(),
                                       {.align = ui::TextAlign::center}),
                              ui::gap(8),
                              ui::text(message, AppTextStyle::text13Regular().textSecondary(),
                                       {.align = ui::TextAlign::center, .wrap = true})}),
                  Insets::all(32)));
}

Gtk::Widget* loading() {
  return ui::center(ui::spinner(28, kGreen));
}

}  // namespace

// The container is kept before build runs, because the callbacks that build installs, and a later
// refresh, reach the providers through container_.
Gtk::Widget* PaperScreen::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  return build(ctx);
}

// Returns false while no build has happened, since there is no container to reload yet; true means
// the reload was started, not that new data has arrived.
bool PaperScreen::refresh() {
  if (container_ == nullptr) return false;
  reload(*container_);
  return true;
}

// ----- pending settlements -----

void PendingSettlementsPage::reload(ProviderContainer& container) {
  // Marks the provider's value as stale; the consumer in build watches it, so the list is drawn
  // again from the new read without further work here.
  container.invalidate(pendingSettlementsProvider);
}

// The order of the checks matters: a failure is tested before the missing list, so a first read
// that fails shows its error instead of a spinner that would never end, and the empty message
// appears only for a list that really came back empty.
Gtk::Widget* PendingSettlementsPage::build(ui::BuildContext& ctx) {
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(pendingSettlementsProvider);
    const auto* list = shown_.of(state);
    if (state.hasError()) {
      return centred("circle-alert", AppColors::loss(), "Something went wrong",
                     paperErrorText(state.error()));
    }
    if (list == nullptr) return loading();
    if (list->empty()) {
      return centred("circle-check", kGreen, "No Pending Settlements",
                     "All your trades have been settled.\nNew trades will appear here with T+2 "
                     "status.");
    }
    // Grouped by the local day of settlement, earliest first; list order within a day.
    std::map<std::int64_t, std::vector<PendingSettlement>> days;
    for (const PendingSettlement& s : *list) {
      // The key is the start of the day, so settlements at 10:00 and 15:00 of one date share a key
      // and end up under one header.
      days[WorkingDayUtils::startOfDay(s.settlementDate).microsecondsSinceEpoch].push_back(s);
    }
    ui::Children groups;
    for (const auto& [day, items] : days) {
      // The map key is turned back into a date, as the header text and the countdown both need
      // one.
      const DateTime date{day, false};
      const std::string countdown = WorkingDayUtils::getSettlementCountdownText(date);
      // The exact word "Today" from the countdown text picks the colour here and the icon below.
      // If getSettlementCountdownText ever words it differently, a group due today falls back to
      // the hourglass and the info colour.
      const Color tone = countdown == "Today" ? AppColors::gain() : AppColors::info();
      groups.push_back(ui::row(
          {ui::expanded(ui::column({ui::text(formatLocalDate(date, "%A, %b %d, %Y"),
                                             AppTextStyle::text14Bold().textPrimary()),
                                    ui::text(settlementCountText(items.size()),
                                             AppTextStyle::text11Regular().textSecondary())})),
           ui::box(ui::row({ui::icon(countdown == "Today" ? "circle-check" : "hourglass", 12, tone),
                            ui::gap(4),
                            ui::text(countdown, AppTextStyle::text12SemiBold().color(tone))}),
                   BoxStyle{.color = tone.withOpacityFactor(0.12),
                            .radius = 8,
                            .padding = Insets::symmetric(10, 4)})}));
      for (const PendingSettlement& s : items) groups.push_back(settlementDetailItem(s));
      groups.push_back(ui::gap(8));
    }
    Gtk::Widget* scroller =
        ui::scroll(ui::padding(ui::column(std::move(groups), {.spacing = 10}), Insets::all(16)));
    // pull_ belongs to the page and not to this build, because the reload started by the pull
    // rebuilds the consumer and with it this scroller. The last argument of pull turns the haptic
    // taps on.
    return ui::refreshable(scroller, pull_, [this](std::function<void()> done) {
      pull(pendingSettlementsProvider, std::move(done), true);
    });
  });
  return ui::column(
      {customAppBar({.title = "Pending Settlements", .subtitle = "T+2 settlement tracking"}),
       ui::expanded(body)});
}

// ----- leaderboard -----

void PaperLeaderboardPage::reload(ProviderContainer& container) {
  // The board is read page by page, so its notifier is asked to refresh itself; the other two
  // screens invalidate their provider instead.
  container.notifier(paperLeaderboardProvider).refresh();
}

namespace {

constexpr Color kGold = Color::hex(0xC98F0A);
constexpr Color kBronze = Color::hex(0xCD7F32);

// Expects a podium place from 1 to 3. Whatever is neither first nor second gets bronze, so a
// larger place would not be told apart from the third.
Color placeColour(int place) {
  return place == 1 ? kGold : place == 2 ? AppColors::textSecondary() : kBronze;
}

// A circle with the initial of the name: the radius is half the size and the letter scales with
// it, so 60 gives a 25 point letter, 48 gives 20 and the 36 of a ranked row gives 15.
Gtk::Widget* avatar(const std::string& name, Color tint, Color text, int size,
                    std::optional<Border> border) {
  return ui::sized(
      ui::box(
          ui::center(
              ui::text(avatarInitial(name), AppTextStyle().size(size / 2.4).bold().color(text))),
          BoxStyle{.color = tint.withOpacityFactor(0.15), .radius = size / 2.0, .border = border}),
      size, size);
}

// One place of the podium: avatar, name, profit and a pedestal, the first standing highest.
Gtk::Widget* podiumItem(const LeaderboardEntry& e, int place, bool mine) {
  const Color colour = placeColour(place);
  const int size = place == 1 ? 60 : 48;
  // The pedestals are 100, 80 and 60 high for the places 1, 2 and 3. The row in podium aligns its
  // items at the bottom, and that is what turns these heights into steps.
  const int pedestal = place == 1 ? 100 : place == 2 ? 80 : 60;
  // The signed-in person's own face gets a thicker green ring in place of the ring in the colour
  // of the place.
  Gtk::Widget* face =
      avatar(e.displayName, colour, colour, size, mine ? Border{3, kGreen} : Border{1.5, colour});
  return ui::named(
      ui::column({place == 1 ? ui::center(ui::icon("crown", 18, kGold)) : nullptr, ui::center(face),
                  ui::text(podiumName(e.displayName),
                           mine ? AppTextStyle::text12Bold().color(kGreen)
                                : AppTextStyle::text12SemiBold().textPrimary(),
                           {.maxLines = 1, .align = ui::TextAlign::center}),
                  ui::text(leaderboardAmount(e.totalProfit),
                           AppTextStyle::text11SemiBold().color(
                               e.totalProfit >= 0 ? AppColors::gain() : AppColors::loss()),
                           {.align = ui::TextAlign::center}),
                  ui::sized(ui::box(ui::center(ui::text("#" + std::to_string(place),
                                                        AppTextStyle::text16Bold().color(colour))),
                                    BoxStyle{.color = colour.withOpacityFactor(0.18), .radius = 8}),
                            84, pedestal)},
                 {.spacing = 4, .cross = ui::CrossAxis::center}),
      "podium-" + std::to_string(place));
}

// podiumPlaces decides which places are drawn, and in what order from left to right, for the
// number of entries there are. A spacer before, between and after the items spreads them evenly,
// also when fewer than three accounts are on the board.
Gtk::Widget* podium(const std::vector<LeaderboardEntry>& entries, const std::string& me) {
  ui::Children places = {ui::spacer()};
  for (int place : podiumPlaces(entries.size())) {
    // Places count from 1 and entries from 0, so place 1 reads entries[0]. No place may be larger
    // than entries.size().
    const LeaderboardEntry& e = entries[static_cast<std::size_t>(place - 1)];
    // With nobody signed in, me is empty; the first test keeps an entry with an empty userId from
    // being marked as one's own.
    places.push_back(podiumItem(e, place, !me.empty() && e.userId == me));
    places.push_back(ui::spacer());
  }
  return ui::card(
      ui::column({ui::row({ui::icon("trophy", 18, kGold), ui::gap(8),
                           ui::text("Top Traders", AppTextStyle::text15Bold().textPrimary())}),
                  ui::row(std::move(places), {.cross = ui::CrossAxis::end})},
                 {.spacing = 14}),
      {.radius = 16,
       .padding = Insets::all(16),
       .border = Border{1, kGold.withOpacityFactor(0.4)},
       .gradient =
           Gradient{.colors = {kGold.withOpacityFactor(0.12), kViolet.withOpacityFactor(0.08)},
                    .angle = 135}});
}

// A row below the podium. A profit of exactly zero takes the gain colour, as it does on the
// podium. The viewer's own row is marked in four ways: green name, "YOU" badge, tinted card and
// green border.
Gtk::Widget* rankedRow(const LeaderboardEntry& e, int rank, bool mine) {
  const Color tone = e.totalProfit >= 0 ? AppColors::gain() : AppColors::loss();
  Gtk::Widget* name = ui::row(
      {ui::expanded(ui::text(e.displayName,
                             mine ? AppTextStyle::text14Bold().color(kGreen)
                                  : AppTextStyle::text14SemiBold().textPrimary(),
                             {.maxLines = 1, .ellipsis = true})),
       mine ? ui::box(ui::text("YOU", AppTextStyle::text10Bold().color(Color::hex(0xFFFFFF))),
                      BoxStyle{.color = kGreen, .radius = 4, .padding = Insets::symmetric(6, 2)})
            : nullptr},
      {.spacing = 6});
  return ui::named(
      ui::card(ui::row({ui::sized(ui::text("#" + std::to_string(rank),
                                           AppTextStyle::text14Bold().textSecondary()),
                                  44, -1),
                        avatar(e.displayName, kViolet, kViolet, 36, std::nullopt), ui::gap(10),
                        ui::expanded(ui::column(
                            {name, ui::text(std::to_string(e.totalTrades) + " trades",
                                            AppTextStyle::text11Regular().textTertiary())},
                            {.spacing = 2})),
                        ui::column({ui::text(leaderboardAmount(e.totalProfit),
                                             AppTextStyle::text14Bold().color(tone)),
                                    ui::text(leaderboardReturn(e.totalProfit, e.profitPercentage),
                                             AppTextStyle::text11Medium().color(tone))},
                                   {.cross = ui::CrossAxis::end})}),
               {.radius = 12,
                .color = mine ? kGreen.withOpacityFactor(0.1) : AppColors::card(),
                .padding = Insets::all(12),
                .border = Border{1, mine ? kGreen : AppColors::border()}}),
      "leaderboard-row");
}

}  // namespace

// Draws the podium, then the ranked rows, then a spinner or an end note. The scroller made here
// also asks the notifier for more entries, and each page that arrives changes the watched state
// and rebuilds the list.
Gtk::Widget* PaperLeaderboardPage::build(ui::BuildContext& ctx) {
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(paperLeaderboardProvider);
    const PaperLeaderboardState* board = shown_.of(state);
    if (state.hasError()) {
      // Retry goes through PaperScreen::refresh, so it does the same as F5. It is disabled while a
      // retry is under way, which keeps repeated taps from starting further reads.
      return ui::center(ui::column(
          {ui::icon("circle-alert", 40, AppColors::loss()), ui::gap(12),
           ui::text("Failed to load leaderboard", AppTextStyle::text14Medium().textPrimary()),
           ui::tap(ui::text("Retry", AppTextStyle::text13SemiBold().color(kViolet)),
                   [this] { refresh(); },
                   {.enabled = !state.isRetrying(), .name = "leaderboard-retry"})},
          {.cross = ui::CrossAxis::center}));
    }
    if (board == nullptr) return loading();
    if (board->entries.empty()) {
      // The board lists an account once an order of it has settled: someone whose orders are all
      // still pending is told so, not asked to make a first trade.
      const auto& mine = c.watch(paperTransactionsProvider);
      // While the transactions are still loading or have failed there is no value, and the person
      // is treated as not having traded. Because the provider is watched, the message corrects
      // itself once the orders arrive.
      const bool traded = mine.value() != nullptr && !mine.value()->empty();
      return centred("trophy", AppColors::textTertiary(), "No rankings yet",
                     traded ? "Your trades join the leaderboard once they settle (T+2)."
                            : "Be the first to make a trade and appear on the leaderboard!");
    }
    // The signed-in account, read at every build: the highlight follows a change of account.
    const std::string me = c.container().read(paperTradingRepositoryProvider)->currentUid();
    ui::Children rows = {podium(board->entries, me)};
    // The podium covers indexes 0 to 2, so the rows start at index 3, which is shown as rank 4.
    // With three entries or fewer the loop adds nothing.
    for (std::size_t i = 3; i < board->entries.size(); ++i) {
      const LeaderboardEntry& e = board->entries[i];
      rows.push_back(rankedRow(e, static_cast<int>(i) + 1, !me.empty() && e.userId == me));
    }
    if (board->isLoadingMore) rows.push_back(ui::center(ui::spinner(20, kViolet)));
    // The end note appears only when there are ranked rows above it; under a podium alone it would
    // say nothing useful.
    if (!board->hasMore && board->entries.size() > 3) {
      rows.push_back(ui::text("You've reached the end",
                              AppTextStyle::text12Regular().textTertiary(),
                              {.align = ui::TextAlign::center}));
    }
    rows.push_back(ui::gap(24));
    Gtk::Widget* scroller =
        ui::scroll(ui::padding(ui::column(std::move(rows), {.spacing = 10}), Insets::all(16)));
    ui::named(scroller, "paper-leaderboard-list");
    if (auto* window = dynamic_cast<Gtk::ScrolledWindow*>(scroller)) {
      // place_ is shared state of the page, so the scroll position outlives this window, which is
      // replaced whenever a further page or a refresh rebuilds the body.
      ui::keepScroll(*window, place_);
      // Near the end: the next page (the notifier reads one at a time).
      Gtk::Adjustment* adjustment = window->get_vadjustment().get();
      // The handler runs long after this build, so it takes the container's address and not the
      // build context c.
      ProviderContainer* container = &c.container();
      // track_obj ties the connection to the scroller: once a rebuild destroys it, the handler is
      // disconnected and the raw adjustment pointer it holds is not used again.
      adjustment->signal_value_changed().connect(sigc::track_obj(
          [adjustment, container] {
            // Upper minus page size is the furthest the list can scroll: content 2000 high in a
            // window of 600 ends at 1400. The value is compared with that figure and not with the
            // full height, which it can never reach.
            if (PaperOrderBookPaging::nearTheEnd(
                    adjustment->get_value(),
                    adjustment->get_upper() - adjustment->get_page_size())) {
              container->notifier(paperLeaderboardProvider).loadMore();
            }
          },
          *scroller));
    }
    // The notifier's refresh takes its own completion callback, so the pull helper of PaperScreen
    // is not needed here; the taps follow the same pattern, medium at the start and light at the
    // end. The indicator stops when done is called.
    return ui::refreshable(scroller, pull_, [this](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      container_->notifier(paperLeaderboardProvider).refresh([done = std::move(done)] {
        ui::Haptics::lightImpact();
        done();
      });
    });
  });
  return ui::column({customAppBar({.title = "Leaderboard", .subtitle = "Top paper traders"}),
                     ui::expanded(body)});
}

// ----- history -----

void PaperHistoryPage::reload(ProviderContainer& container) {
  container.invalidate(paperTransactionsProvider);
}

namespace {

// One order of the history: side, symbol, units at price and time; the gross amount out of or
// into the wallet.
Gtk::Widget* historyRow(const StockTransaction& t) {
  // The side decides everything that differs between the two kinds of row: colour, arrow, label,
  // sign and wallet icon. A buy uses the gain colour although its amount carries a minus, since
  // the colour stands for the side and not for a profit.
  const bool buy = t.type == TransactionType::buy;
  const Color side = buy ? AppColors::gain() : AppColors::loss();
  Gtk::Widget* tile = ui::box(
      ui::icon(buy ? "arrow-down-left" : "arrow-up-right", 18, side),
      BoxStyle{.color = side.withOpacityFactor(0.12), .radius = 10, .padding = Insets::all(8)});
  Gtk::Widget* chip = ui::box(
      ui::text(buy ? "BUY" : "SELL", AppTextStyle::text10Bold().color(side)),
      BoxStyle{
          .color = side.withOpacityFactor(0.12), .radius = 4, .padding = Insets::symmetric(6, 2)});
  Gtk::Widget* middle = ui::column(
      {ui::row({ui::text(t.symbol, AppTextStyle::text14Bold().textPrimary()), ui::gap(6), chip}),
       ui::text(fixedDecimals(t.units, 0) + " units @ Rs. " + fixedDecimals(t.price, 2),
                AppTextStyle::text12Regular().textSecondary()),
       ui::text(formatLocalDate(t.date, "%I:%M %p"), AppTextStyle::text11Regular().textTertiary())},
      {.spacing = 2});
  // Units times price, so 50 units at 1500 show as 75000. Fees are not part of this figure, which
  // is why the wallet's real change differs from it by the fees of the order.
  Gtk::Widget* right =
      ui::column({ui::text(std::string(buy ? "-" : "+") + "Rs. " + indianMoney(t.units * t.price),
                           AppTextStyle::text14Bold().color(side)),
                  ui::row({ui::icon(buy ? "wallet" : "wallet-cards", 12, side), ui::gap(4),
                           ui::text("Wallet", AppTextStyle::text11Regular().textTertiary())})},
                 {.spacing = 4, .cross = ui::CrossAxis::end});
  return ui::named(ui::card(ui::row({tile, ui::gap(12), ui::expanded(middle), right}),
                            {.radius = 12,
                             .color = AppColors::card(),
                             .padding = Insets::all(12),
                             .border = Border{1, AppColors::border()}}),
                   "paper-history-order");
}

// One day's header with its number of orders, followed by the orders in the sequence in which
// paperHistoryDays supplied them.
Gtk::Widget* historyDay(const PaperHistoryDay& day) {
  const Color violet = Color::hex(0x7C3AED);
  ui::Children rows = {
      ui::row({ui::box(ui::text(day.day, AppTextStyle::text11SemiBold().color(violet)),
                       BoxStyle{.color = violet.withOpacityFactor(0.1),
                                .radius = 6,
                                .padding = Insets::symmetric(8, 3)}),
               ui::gap(8),
               ui::text(std::to_string(day.orders.size()) + " trades",
                        AppTextStyle::text11Regular().textTertiary())},
              {.cross = ui::CrossAxis::center})};
  for (const StockTransaction& t : day.orders) rows.push_back(historyRow(t));
  return ui::column(std::move(rows), {.spacing = 8});
}

}  // namespace

// Like the other screens, a failure is handled first, then a first load, then an empty list, and
// only then are the orders grouped by day.
Gtk::Widget* PaperHistoryPage::build(ui::BuildContext& ctx) {
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(paperTransactionsProvider);
    if (state.hasError()) {
      // The failed state is passed to shown_ as well, so that it sees each state the provider goes
      // through. The result is ignored because the error view is drawn whatever it holds.
      shown_.of(state);
      // The retry handler outlives this build, so it captures the container's address and not the
      // context.
      ProviderContainer* container = &c.container();
      return ui::center(ui::column(
          {ui::icon("circle-alert", 40, AppColors::loss()),
           ui::text("Failed to load history", AppTextStyle::text15SemiBold().textPrimary()),
           ui::tap(ui::padding(ui::text("Retry", AppTextStyle::text14SemiBold().color(kGreen)),
                               Insets::symmetric(12, 6)),
                   [container] { container->invalidate(paperTransactionsProvider); },
                   {.name = "history-retry"})},
          {.spacing = 10, .cross = ui::CrossAxis::center}));
    }
    const auto* list = shown_.of(state);
    if (list == nullptr) return loading();
    if (list->empty()) {
      return centred("receipt", AppColors::textTertiary(), "No transactions yet",
                     "Your buy and sell orders will appear here");
    }
    ui::Children days;
    for (const PaperHistoryDay& day : paperHistoryDays(*list)) days.push_back(historyDay(day));
    Gtk::Widget* scroller =
        ui::scroll(ui::padding(ui::column(std::move(days), {.spacing = 20}), Insets::all(16)));
    // reload invalidates the same provider that pull is told to wait for, so the indicator ends
    // when this list has its new orders or its failure.
    return ui::refreshable(scroller, pull_, [this](std::function<void()> done) {
      pull(paperTransactionsProvider, std::move(done), true);
    });
  });
  return ui::column({customAppBar({.title = "Transaction History"}), ui::expanded(body)});
}

}  // namespace veltaro
