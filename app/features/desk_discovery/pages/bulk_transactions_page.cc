/*
 * Builds the bulk deals page from the day held by bulkDayProvider. The phone build turns that day
 * into three lists of card builders (deals, stocks, brokers), runs a first batch from them and
 * leaves the rest to a handler on the list's bottom edge. Deal and stock cards carry a chip part
 * that watches the stock's price by itself, so a price push need not rebuild the page. Tab, order,
 * scroll places and built counts live on the page object and not in the widgets, so a rebuild
 * picks up where the user was. A build has to run before refresh() can work, because it stores the
 * provider container.
 */
#include "app/features/desk_discovery/pages/bulk_transactions_page.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animated_switch.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"
#include "app/features/desk_discovery/pages/desk_bulk_transactions_page.h"
#include "app/features/desk_discovery/widgets/bulk_cards.h"
#include "app/features/notification_views/widgets/notification_widgets.h"
#include "app/features/scanner_views/widgets/selection_controls.h"
#include "app/features/scanner_views/widgets/sliding_toggle_tabs.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// Both the least a tab builds at first and the step it grows by: a list of 70 deals shows 30
// cards, then 60, then 70.
constexpr std::size_t kCardBatch = 30;

// A deal or stock without a symbol has no page to open, so the tap does nothing.
void openStock(const std::string& symbol) {
  if (!symbol.empty()) StockDetailRoute{.symbol = symbol}.push();
}

// Today's price of one stock: a push that leaves it alone wakes none of its cards.
std::optional<double> priceOf(ui::BuildContext& c, const std::string& symbol) {
  return c.watch(bulkLtpOfProvider(symbol));
}

// Collects the labels under a widget depth first, in child order. liveChips pairs them by index
// with ChipTexts::texts, so a chip part has to lay out its labels in the order its texts are
// listed.
void chipLabelsIn(Gtk::Widget& w, std::vector<Gtk::Label*>& out) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&w)) {
    out.push_back(label);
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&w)) {
    for (Gtk::Widget* child : container->get_children()) chipLabelsIn(*child, out);
  }
}

// What a card's chips show: their texts in order and their looks (a chip's colour and icon).
struct ChipTexts {
  // One entry for a label in the part, in the same order; the counts are compared before any text
  // is set.
  std::vector<std::string> texts;
  // Compared as a whole: when one number differs, the part is built afresh and patched instead of
  // having its texts set.
  std::vector<int> looks;
};

// A card's chips that follow today's price: a new price sets the texts of the chips shown; chips
// that come, go or change their look are built afresh and carried over to the part shown when it
// has the same make (`ui::patch`), and the part is built again only when it has another.
template <typename View, typename Build, typename Texts>
Gtk::Widget* liveChips(const ui::BuildContext& ctx, std::function<View(ui::BuildContext&)> select,
                       Build build, Texts textsOf) {
  // Shared by the two callbacks below, so the update compares with the looks the shown part was
  // last given, whichever of them set it.
  auto looks = std::make_shared<std::vector<int>>();
  return ui::viewRegion(
      ctx, std::move(select),
      [build, textsOf, looks](const View& v) -> Gtk::Widget* {
        *looks = textsOf(v).looks;
        return build(v);
      },
      [build, textsOf, looks](Gtk::Widget& shown, const View& v) {
        const ChipTexts now = textsOf(v);
        if (now.looks != *looks) {
          Gtk::Widget* fresh = build(v);
          // A patch that succeeds also frees the fresh part. When it fails the fresh part is still
          // ours to discard, and returning false asks the region for a full build, which records
          // the new looks itself.
          if (!ui::patchAndFree(shown, fresh)) {
            ui::discardNow(fresh);
            return false;
          }
          *looks = now.looks;
          return true;
        }
        std::vector<Gtk::Label*> labels;
        chipLabelsIn(shown, labels);
        // With fewer or more labels than texts the pairing by index would put a text on the wrong
        // chip, so the region builds the part again.
        if (labels.size() != now.texts.size()) return false;
        for (std::size_t i = 0; i < labels.size(); ++i) ui::setText(labels[i], now.texts[i]);
        return true;
      });
}

// The order pill; a new label cross-fades in over 180 ms.
Gtk::Widget* sortPill(const std::string& label, const std::shared_ptr<ui::SwitchMemory>& look,
                      std::function<void()> onTap) {
  // The label is given to the switch twice, as the key that tells a new text from the old and as
  // the widget to show.
  Gtk::Widget* text =
      ui::text(label, AppTextStyle::text11SemiBold().color(AppColors::textSecondary()));
  return ui::tap(
      ui::box(ui::row({ui::icon("arrow-up-down", 12, AppColors::textSecondary()),
                       ui::animatedSwitch(label, text,
                                          {.durationMs = 180, .slideFraction = 0, .memory = look})},
                      {.spacing = 4}),
              BoxStyle{.color = AppColors::card(),
                       .radius = 999,
                       .padding = Insets::symmetric(10, 5),
                       .border = Border{1, AppColors::border()}}),
      [onTap = std::move(onTap)] {
        ui::Haptics::selectionClick();
        onTap();
      },
      {.name = "bulk-sort"});
}

}  // namespace

bool BulkTransactionsPage::refresh() {
  // No build has run yet, so there is no container to reach the notifier through.
  if (container_ == nullptr) return false;
  container_->notifier(bulkDayProvider).refresh();
  return true;
}

BulkTransactionsPage::BulkTransactionsPage() = default;
BulkTransactionsPage::~BulkTransactionsPage() = default;

Gtk::Widget* BulkTransactionsPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  // Made on the first desktop build and kept, so the state the desktop page holds outlives a
  // rebuild.
  if (!desk_) desk_ = std::make_unique<DeskBulkTransactionsPage>();
  return desk_->build(ctx);
}

Gtk::Widget* BulkTransactionsPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(bulkDayProvider);
    // The callbacks below run after this build has returned, so they hold the container and not
    // the build context.
    ProviderContainer* container = &c.container();
    // Tested before the value, so an error takes the place of the list even if the state still
    // holds a day.
    if (state.hasError()) {
      return errorStateWidget("Could not load bulk deals. Check your internet.",
                              [container] { container->notifier(bulkDayProvider).refresh(); });
    }
    const BulkDay* day = state.value();
    if (day == nullptr) return listLoadingWidget(8);
    if (day->deals.empty()) {
      return emptyStateWidget("No bulk transactions",
                              "Bulk deals will appear here once the market trades.", "inbox");
    }
    // A day can hold 2,000 deals: cards are built a batch at a time as a list nears its end.
    // Each is built once; the part of it that shows today's price is a small region of its own
    // that follows the price in place.
    using CardBuilders = std::vector<std::function<Gtk::Widget*()>>;
    // Held by shared pointer because the edge handlers go on using the lists after this build has
    // returned.
    std::array<std::shared_ptr<CardBuilders>, 3> cards;
    for (auto& list : cards) list = std::make_shared<CardBuilders>();
    const ui::BuildContext cardContext(container, c.host(), c.page(), nullptr);
    std::array<ui::Children, 3> heads;
    // All deals: their count and order over the deals.
    heads[0].push_back(ui::row(
        {ui::expanded(ui::text(
             day->dealsHeading(),
             AppTextStyle::text11SemiBold().letterSpacing(1.2).color(AppColors::textTertiary()),
             {.maxLines = 1})),
         sortPill(biggestFirst_ ? "Biggest first" : "Newest first", sortLook_,
                  [this] {
                    setState([this] {
                      biggestFirst_ = !biggestFirst_;
                      scroll_[0]->offset = 0;  // a new order starts at its top
                    });
                  })},
        {.cross = ui::CrossAxis::center}));
    // Pointers into the day's own list: sorting them leaves the deals where they are, which the
    // position taken below relies on.
    std::vector<const BulkTransactionModel*> deals;
    for (const auto& d : day->deals) deals.push_back(&d);
    if (biggestFirst_) {
      // Stable, so deals of equal amount keep the order they were loaded in.
      std::stable_sort(deals.begin(), deals.end(),
                       [](const auto* a, const auto* b) { return a->amount > b->amount; });
    }
    // One copy shared by the deal cards, which may be built or updated after the day itself has
    // been replaced.
    auto summary = std::make_shared<BulkDaySummary>(day->summary);
    for (const BulkTransactionModel* d : deals) {
      // The deal's index in the day's list, not its place on screen: the third deal loaded has
      // position 2 even when sorting by size puts it first.
      const auto position = static_cast<std::size_t>(d - day->deals.data());
      // The deal is copied into the builder, since a card further down is built when the user
      // scrolls there and the pointer may be stale by then.
      cards[0]->push_back([deal = *d, position, summary, cardContext] {
        const std::string symbol = deal.symbol;
        Gtk::Widget* hints = liveChips<std::vector<BulkHint>>(
            cardContext,
            [deal, position, summary](ui::BuildContext& h) {
              return bulkDealHints(deal, position, priceOf(h, deal.symbol), *summary);
            },
            [](const std::vector<BulkHint>& v) { return bulkDealHintsPart(v); },
            [](const std::vector<BulkHint>& v) {
              // In the part's places: the price hint's first, there or not.
              ChipTexts t;
              for (const BulkHint& h : bulkDealHintSlots(v)) {
                t.texts.push_back(h.text);
                // An empty slot counts as look -1, so a price hint that appears or goes changes
                // the looks and takes the patch path, while new wording in the same tone just sets
                // the text.
                t.looks.push_back(h.text.empty() ? -1 : static_cast<int>(h.tone));
              }
              return t;
            });
        return bulkDealCard(deal, hints, [symbol] { openStock(symbol); });
      });
    }
    // By stock. Shares of the day are taken of the deals loaded (they add up on a capped day).
    const double total = day->loadedAmount();
    int stockRank = 0;
    for (const auto& r : day->stocks) {
      // The rank is fixed while the list is filled, starting at 1, so it does not depend on when
      // the card gets built.
      cards[1]->push_back([r, rank = ++stockRank, total, cardContext] {
        const std::string symbol = r.symbol;
        Gtk::Widget* chips = liveChips<std::optional<BulkToneText>>(
            cardContext,
            [r](ui::BuildContext& h) { return bulkAverageChip(r, priceOf(h, r.symbol)); },
            [r](const std::optional<BulkToneText>& average) { return bulkStockChips(r, average); },
            [r](const std::optional<BulkToneText>& average) {
              // The broker chips after the average's never change.
              ChipTexts t;
              t.looks.push_back(average ? static_cast<int>(average->tone) : -1);
              if (average) t.texts.push_back(average->text);
              // These texts have to match what bulkStockChips shows, in number and order, or the
              // labels would be paired wrongly or the part rebuilt on a price push.
              if (auto top = r.topBuyer()) t.texts.push_back("Top buyer #" + top->brokerId);
              if (auto top = r.topSeller()) t.texts.push_back("Top seller #" + top->brokerId);
              return t;
            });
        return bulkStockCard(r, rank, total, chips, [symbol] { openStock(symbol); });
      });
    }
    // By broker.
    int brokerRank = 0;
    for (const auto& r : day->brokers) {
      // Broker cards show nothing that follows a price, so they have no live region.
      cards[2]->push_back([r, rank = ++brokerRank] {
        const std::string id = r.brokerId;
        return bulkBrokerCard(r, rank, [id] {
          router().push(std::string(BrokerFavouriteStocksRoute::kPath), std::any(id));
        });
      });
    }
    // The summary scrolls away above the toggle, which stays pinned over the three lists.
    SlidingToggleScrollTabs tabs{
        .onRefresh =
            [container](std::function<void()> done) {
              // The pull gesture's callback goes to the notifier, so it is the refresh that
              // decides when the gesture ends.
              container->notifier(bulkDayProvider).refresh(std::move(done));
            },
        .headerSlivers = {ui::padding(bulkSummaryCard(*day, openStock),
                                      Insets::only(16, 16, 0, 16))},
        .options = {{"All deals", "list", std::nullopt},
                    {"By stock", "chart-pie", std::nullopt},
                    {"By broker", "building-2", std::nullopt}},
        .onChanged = [this](int i) { tabIndex_ = i; },
        .initialIndex = tabIndex_};
    std::array<Gtk::Box*, 3> columns{};
    for (int tab = 0; tab < 3; ++tab) {
      ui::Children items = heads[static_cast<std::size_t>(tab)];
      const auto& list = *cards[static_cast<std::size_t>(tab)];
      // A reference into the page's member, so the count worked out here is what the edge handler
      // and the next build start from.
      std::size_t& built = built_[static_cast<std::size_t>(tab)];
      // At least a batch, at most the list: a new page with 12 deals builds 12, and a remembered
      // 90 on a day with 40 builds 40.
      built = std::min(std::max(built, kCardBatch), list.size());
      for (std::size_t i = 0; i < built; ++i) items.push_back(list[i]());
      Gtk::Widget* column = ui::column(items, {.spacing = 10});
      columns[static_cast<std::size_t>(tab)] = static_cast<Gtk::Box*>(column);
      tabs.tabs.push_back(ui::padding(column, Insets::only(2, 16, 0, 16)));
    }
    // Has to come before the loop below, because the columns have no scroller above them until the
    // tabs are built.
    Gtk::Widget* view = tabs.build();
    for (int tab = 0; tab < 3; ++tab) {
      Gtk::Box* box = columns[static_cast<std::size_t>(tab)];
      Gtk::ScrolledWindow* scroller = nullptr;
      // Climbs to the nearest scrolled window, which is the one that scrolls this tab's column.
      for (Gtk::Widget* up = box->get_parent(); up != nullptr && scroller == nullptr;
           up = up->get_parent())
        scroller = dynamic_cast<Gtk::ScrolledWindow*>(up);
      if (scroller == nullptr) continue;
      ui::keepScroll(*scroller, scroll_[static_cast<std::size_t>(tab)]);
      auto list = cards[static_cast<std::size_t>(tab)];
      scroller->signal_edge_reached().connect([this, tab, box, list](Gtk::PositionType edge) {
        if (edge != Gtk::POS_BOTTOM) return;
        std::size_t& built = built_[static_cast<std::size_t>(tab)];
        // Stops at the end of the list: with 60 of 70 built, the next edge adds 10, and a later
        // one adds none.
        const std::size_t end = std::min(built + kCardBatch, list->size());
        for (; built < end; ++built) {
          Gtk::Widget* card = (*list)[built]();
          box->pack_start(*card, false, true);
          // GTK 3 widgets start hidden, and this card joins a column that is already on screen, so
          // it is shown here.
          card->show();
        }
      });
    }
    return view;
  });
  // Made from the page's own context, outside the consumer, so a new day rebuilds the body and
  // leaves the app bar alone.
  ui::Children actions = {bulkMuteToggleButton(ctx)};
  return ui::box(ui::column({customAppBar({.title = "Bulk Transactions", .actions = actions}),
                             ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
