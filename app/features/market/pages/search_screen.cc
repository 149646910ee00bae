/*
 * Two stock pickers are built here over the same stock_search helpers: one opens the detail of the
 * stock tapped, the other pops the router with it. Typed text is trimmed into an observable, and
 * the consumer regions watching it rebuild when it changes. In the second page those rebuilds go
 * through a kept list: the results vector is refilled in place and the rows are bound again. Entry
 * widgets are held by weak reference, since callbacks may run after they are gone.
 */
#include "app/features/market/pages/search_screen.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/virtual_list.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/state_views.h"
#include "app/features/market/utils/stock_search.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// The state of one list row, which the row's widget owns. Rows are reused for other positions, so
// everything that depends on the stock is set again at each binding.
struct PickRow {
  Gtk::Widget* surface = nullptr;
  Gtk::Label* label = nullptr;
  StockModel stock;
  std::string lastClass;
};

}  // namespace

// Without a maker `tools_` stays empty, and the region under the results then builds nothing.
SearchScreen::SearchScreen(bool fromHome)
    : fromHome_(fromHome), tools_(searchToolsMaker() ? searchToolsMaker()(fromHome) : nullptr) {}

Gtk::Widget* SearchScreen::buildPhone(ui::BuildContext& ctx) {
  auto* field =
      stock_search::searchField(searchHint(fromHome_), text_, [this](const std::string& text) {
        // `text_` keeps the spaces that `query_` drops: typing " ab " leaves " ab " here and "ab"
        // in the query.
        text_ = text;
        const std::string trimmed = stock_search::trim(text);
        stock_search::reportSearchAfterPause(debounce_, container_, trimmed);
        query_.set(trimmed);
      });
  field_.reset(field);
  // The field's callback reads this member when it runs, not when it is made, so setting it after
  // the field is built is in time for later typing.
  container_ = &ctx.container();
  Gtk::Widget* back = ui::tap(ui::icon("arrow-left", 22, AppColors::textPrimary()),
                              [] { router().pop(); }, {.tooltip = "Back", .name = "Back"});
  Gtk::Widget* bar = ui::box(ui::row({pageBackSlot(back), ui::expanded(field)}),
                             BoxStyle{.color = AppColors::card(), .padding = Insets::all(10)});
  Gtk::Widget* results = stock_search::resultsView(
      ctx, query_, &text_, true, [](const StockModel& stock) { openStockDetail(stock.symbol); });
  // The tools offered for the query, under the results so they never hide a row.
  Gtk::Widget* chips = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    // Watching inside the consumer ties only this region to the query; the bar and its entry are
    // not rebuilt, so typing isn't interrupted.
    const std::string& query = c.watch(query_);
    return tools_ ? tools_(query) : nullptr;
  });
  return ui::box(ui::column({bar, ui::expanded(results), chips}),
                 BoxStyle{.color = AppColors::background()});
}

void SearchScreen::start(ui::BuildContext& /*ctx*/) {
  auto token = lifetime();
  // The idle callback can run after the page has gone. The token is therefore tested before
  // `host()` or any other member is touched, and that order must stay.
  Glib::signal_idle().connect_once([this, token] {
    if (!token.alive() || host() == nullptr) return;
    if (auto* field = field_.as<Gtk::Entry>()) field->grab_focus();
  });
}

void SearchScreen::dispose() {
  debounce_.cancel();  // a pending search report is dropped
}

Gtk::Widget* SelectStockPage::buildPhone(ui::BuildContext& ctx) {
  auto* field = stock_search::searchField(
      "search stock...", query_.value(),
      [this](const std::string& text) { query_.set(stock_search::trim(text)); });
  field_.reset(field);
  ProviderContainer* container = &ctx.container();
  // Enter takes the first match for the entry's text as it stands at that moment. With no match
  // nothing is popped and the page stays.
  field->signal_activate().connect([field, container] {
    if (auto first = stock_search::firstMatch(*container, field->get_text())) {
      ui::Haptics::lightImpact();
      router().pop(std::any(*first));
    }
  });
  stock_search::focusWhenShown(field);
  Gtk::Widget* top = ui::column(
      {customAppBar({.title = "Select Stock"}), ui::padding(field, Insets::symmetric(12, 6))});
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const std::string q = c.watch(query_);
    const auto& state = c.watch(stockProvider);
    const auto& stocks = stock_search::stocksOf(state);
    // The order of these tests matters: a load with stocks already in hand passes both and shows
    // them filtered, while the spinner is only for a load with nothing to show.
    if (state.isInitial() || state.isError()) return nullptr;
    if (state.isLoading() && stocks.empty()) return stock_search::spinner();
    std::vector<StockModel> found = filterStocks(stocks, q);
    if (found.empty()) {
      if (q.empty()) {
        return emptyStateWidget("No stocks found", "No stocks available at the moment", "list");
      }
      return emptyStateWidget(
          "No stocks found", "Try adjusting your search terms", "search-x",
          [this] {
            // Both are cleared because `query_` drives the list while the entry holds the visible
            // text.
            query_.set("");
            if (auto* f = field_.as<Gtk::Entry>()) f->set_text("");
          },
          "Clear Search");
    }
    // A key or a push gives the list shown its new matches: its rows are bound to them where
    // they stand, and only the count changes beside them.
    ShownList& shown = list_;
    // The list can be reused only while its column still sits in this region. Once the empty state
    // has taken its place, the next query with matches builds a new one. `body` is tested first
    // because `count` and `list` are plain pointers to widgets inside it.
    if (Gtk::Widget* kept = shown.body.get();
        kept != nullptr && shown.count != nullptr && kept->get_parent() == c.region()) {
      *shown.results = std::move(found);
      ui::setText(shown.count, stockCountLine(shown.results->size()));
      // The vector is refilled before this, as binding a row checks its position against the
      // vector's size.
      shown.list->setCount(shown.results->size());
      shown.list->rebind();
      return kept;
    }
    // The binding closure and `list_` share this vector. Later matches must be assigned into it,
    // as above; pointing `list_` at another vector would leave the rows reading the old one.
    auto results = std::make_shared<std::vector<StockModel>>(std::move(found));
    auto* list = ui::virtualList(
        60,
        [results] {
          auto* row = new PickRow{};
          row->label = ui::text("", AppTextStyle::text12Regular().textTertiary(),
                                {.maxLines = 2, .ellipsis = true});
          auto* button = ui::tap(
              ui::padding(row->label, Insets::symmetric(16, 0)),
              [row] {
                // The stock is read from the row at the tap, so a reused row pops the one it shows
                // now, not the one it was made for.
                ui::Haptics::lightImpact();
                router().pop(std::any(row->stock));
              },
              {.style = InteractiveStyle{.hoverOverlay =
                                             AppColors::textPrimary().withOpacityFactor(0.05)},
               .focusable = false});
          row->surface = button;
          // Hands ownership of the row to the button: GLib calls the deleter when the button is
          // finalized, so nothing else may delete it.
          g_object_set_data_full(G_OBJECT(button->gobj()), "vx-pick-row", row,
                                 [](gpointer p) { delete static_cast<PickRow*>(p); });
          return button;
        },
        [results](Gtk::Widget& w, std::size_t i) {
          auto* row = static_cast<PickRow*>(g_object_get_data(G_OBJECT(w.gobj()), "vx-pick-row"));
          // A position past the end, possible when the matches have shrunk, leaves the row as it
          // was.
          if (row == nullptr || i >= results->size()) return;
          row->stock = (*results)[i];
          row->label->set_text(row->stock.symbol);
          row->surface->set_name("pick:" + row->stock.symbol);
          // Odd positions on the surface colour, even on the container colour.
          const std::string cls = ui::StyleRegistry::instance().classFor(
              BoxStyle{.color = i % 2 == 1 ? AppColors::surface() : AppColors::container()});
          // A row moved from position 4 to position 7 goes from the container to the surface
          // colour, so the class of its last look is passed along with the new one.
          ui::StyleRegistry::instance().swapLook(*row->surface, row->lastClass, cls);
        });
    list->setCount(results->size());
    list->set_vexpand(true);
    auto* count =
        ui::text(stockCountLine(results->size()), AppTextStyle::text12Medium().textSecondary());
    Gtk::Widget* column =
        ui::column({ui::padding(count, Insets::symmetric(16, 6)), ui::expanded(list)});
    shown.body.set(column);
    // Should the cast give null, the reuse test above fails and each build makes a fresh list.
    shown.count = dynamic_cast<Gtk::Label*>(count);
    shown.list = list;
    shown.results = results;
    return column;
  });
  return ui::box(ui::column({top, ui::expanded(body)}), BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
