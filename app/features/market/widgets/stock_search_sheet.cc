#include "app/features/market/widgets/stock_search_sheet.h"

#include <gtkmm/entry.h>

#include "app/core/router/app_routes.h"
#include "app/core/services/analytics_service.h"
#include "app/core/state/timer_source.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/focus_guard.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/patch.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/ui/virtual_list.h"
#include "app/features/market/utils/stock_search.h"
#include "app/features/stock/notifiers/stock_notifier.h"

namespace veltaro {

namespace {

// A results row's stock (a `StockModel`), kept on its slot.
constexpr const char* kSlotStockKey = "vx-search-slot-stock";

Color toneColour(double value) {
  switch (changeTone(value)) {
    case ChangeTone::gain:
      return AppColors::gain();
    case ChangeTone::loss:
      return AppColors::loss();
    case ChangeTone::neutral:
      return AppColors::textSecondary();
  }
  return AppColors::textSecondary();
}
Gtk::Widget* notice(const std::string& icon, const std::string& title, const std::string& line) {
  ui::Children kids = {ui::icon(icon, 56, AppColors::textTertiary()), ui::gap(12),
                       ui::text(title, AppTextStyle::text16SemiBold().textPrimary(),
                                {.align = ui::TextAlign::center})};
  if (!line.empty()) {
    kids.push_back(ui::gap(6));
    kids.push_back(ui::text(line, AppTextStyle::text13Regular().textSecondary(),
                            {.align = ui::TextAlign::center}));
  }
  return ui::center(ui::column(kids, {.cross = ui::CrossAxis::center}));
}
}  // namespace

namespace stock_search {

const std::vector<StockModel>& stocksOf(const AppState<StockListPtr>& state) {
  static const std::vector<StockModel> kEmpty;
  const StockListPtr* data = state.data();
  return data && *data ? **data : kEmpty;
}
std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}
Gtk::Widget* spinner() {
  auto* s = ui::spinner(28);
  return ui::center(s);
}
void reportSearchAfterPause(Timer& debounce, ProviderContainer* container,
                            const std::string& query) {
  AnalyticsService* analytics = nullptr;
  if (container != nullptr) {
    try {
      analytics = container->read(analyticsServiceProvider);
    } catch (...) {
    }
  }
  debounce.start(std::chrono::milliseconds(kSearchDebounceMs), [query, analytics] {
    if (!query.empty() && analytics != nullptr) analytics->logStockSearch(query);
  });
}

Gtk::Entry* searchField(const std::string& hint, const std::string& text,
                        std::function<void(const std::string&)> onChanged) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_placeholder_text(hint);
  entry->set_text(text);
  entry->set_hexpand(true);
  entry->signal_changed().connect([entry, onChanged] { onChanged(entry->get_text()); });
  entry->show();
  return entry;
}

// Gives `field` the keyboard focus each time it comes on screen, so what the user types at once
// goes into it.
void focusWhenShown(Gtk::Entry* field) {
  ui::focusWhenShown(*field, {.everyTime = true});
}

// The first stock that `query` finds in the list `container` holds, if any: what Enter picks.
std::optional<StockModel> firstMatch(ProviderContainer& container, const std::string& query) {
  auto found = filterStocks(stocksOf(container.read(stockProvider)), trim(query));
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

// The results of a query as a lazily built list; `onPick` gets the stock tapped. A key or a push
// gives the list shown its new matches: each row shown takes its new stock into the tile it
// shows, and a tap picks the stock its row shows when pressed.
Gtk::Widget* resultsView(ui::BuildContext& ctx, const ui::Observable<std::string>& query,
                         const std::string* rawText, bool full,
                         std::function<void(const StockModel&)> onPick) {
  struct Shown {
    ui::detail::ShownWidget<ui::VirtualList> list;
    std::shared_ptr<std::vector<StockModel>> results;
  };
  auto shown = std::make_shared<Shown>();
  return ui::consumer(
      ctx, [&query, rawText, full, onPick, shown](ui::BuildContext& c) -> Gtk::Widget* {
        const std::string q = c.watch(query);
        const auto& state = c.watch(stockProvider);
        const auto& stocks = stocksOf(state);
        if (state.isLoading() && stocks.empty()) return spinner();
        std::vector<StockModel> found = filterStocks(stocks, q);
        // The untrimmed text decides: blanks alone over an empty list are "not found".
        if (found.empty() && !rawText->empty()) {
          return notice("search-x", "No stocks found",
                        full ? "Try searching with a different term" : "");
        }
        if (found.empty()) {
          return notice("circle-alert", "No stocks available",
                        full ? "Unable to load stock data" : "");
        }
        if (ui::VirtualList* kept = shown->list.get();
            kept != nullptr && kept->get_parent() == c.region()) {
          *shown->results = std::move(found);
          kept->setCount(shown->results->size());
          kept->rebind();
          return kept;
        }
        auto results = std::make_shared<std::vector<StockModel>>(std::move(found));
        auto* list = ui::virtualList(
            84,
            [] {
              auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
              // The stock the slot shows, read by its tile's tap.
              g_object_set_data_full(G_OBJECT(slot->gobj()), kSlotStockKey, new StockModel(),
                                     [](gpointer p) { delete static_cast<StockModel*>(p); });
              slot->show();
              return slot;
            },
            [results, onPick](Gtk::Widget& w, std::size_t i) {
              auto& slot = static_cast<Gtk::Box&>(w);
              auto* current =
                  static_cast<StockModel*>(g_object_get_data(G_OBJECT(slot.gobj()), kSlotStockKey));
              if (i >= results->size() || current == nullptr) {
                ui::discardChildren(slot);
                return;
              }
              *current = (*results)[i];
              std::optional<std::string> subtitle;
              if (!current->sectorName.empty()) subtitle = current->sectorName;
              Gtk::Widget* tile = searchTile(stockTitle(*current), subtitle, *current,
                                             [onPick, current] { onPick(*current); });
              // The tile shown takes the new stock's texts where it has their parts.
              const auto children = slot.get_children();
              if (children.size() == 1 &&
                  ui::patchAndFree(*children.front(), tile, ui::PatchScope::shaped))
                return;
              ui::discardChildren(slot);
              slot.pack_start(*tile, true, true);
            });
        list->setCount(results->size());
        list->set_vexpand(true);
        shown->list.set(list);
        shown->results = results;
        return list;
      });
}
}  // namespace stock_search

Gtk::Widget* searchTile(const std::string& title, const std::optional<std::string>& subtitle,
                        const StockModel& stock, std::function<void()> onTap) {
  auto chipOf = [](const std::string& text, Color fg, Color bg) {
    return ui::pill(text, AppTextStyle::text11Medium().color(fg),
                    {.color = bg, .padding = Insets::symmetric(8, 3)});
  };
  const Color change = toneColour(stock.change);
  const Color percent = toneColour(stock.changePercent);
  ui::Children column = {ui::text(title, AppTextStyle::text14SemiBold().textPrimary(),
                                  {.maxLines = 1, .ellipsis = true})};
  if (subtitle) {
    column.push_back(ui::gap(2));
    column.push_back(ui::text(*subtitle, AppTextStyle::text12Regular().textTertiary(),
                              {.maxLines = 1, .ellipsis = true}));
  }
  column.push_back(ui::gap(6));
  column.push_back(
      ui::row({chipOf(searchPriceText(stock.ltp), AppColors::textPrimary(), AppColors::container()),
               chipOf(searchChangeText(stock.change), change, change.withOpacityFactor(0.15)),
               chipOf(searchChangePercentText(stock.changePercent), percent,
                      percent.withOpacityFactor(0.15))},
              {.spacing = 6}));
  return ui::tap(
      ui::column(column), std::move(onTap),
      {.style =
           InteractiveStyle{.box = BoxStyle{.color = AppColors::background(),
                                            .padding = Insets::symmetric(16, 8)},
                            .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                            .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
       .name = "result:" + stock.symbol});
}

SearchToolsMaker& searchToolsMaker() {
  static SearchToolsMaker maker;
  return maker;
}

void setSearchToolsMaker(SearchToolsMaker maker) {
  searchToolsMaker() = std::move(maker);
}

void showStockSearchSheet(ui::BuildContext& ctx,
                          std::function<void(std::optional<StockModel>)> done) {
  struct SheetState {
    ui::Observable<std::string> query;
    std::string text;
    bool picked = false;
    // The search is reported once typing has paused; closing the sheet drops a pending report.
    Timer debounce;
  };
  auto state = std::make_shared<SheetState>();
  ui::BuildContext context = ctx;
  ctx.overlay().showSheet(
      [state, context](ui::ModalRef ref) mutable -> Gtk::Widget* {
        ProviderContainer* container = &context.container();
        auto* field = stock_search::searchField(
            "Search stocks by symbol or name", state->text,
            [state, container](const std::string& text) {
              state->text = text;
              const std::string trimmed = stock_search::trim(text);
              stock_search::reportSearchAfterPause(state->debounce, container, trimmed);
              state->query.set(trimmed);
            });
        auto pick = [ref, state](const StockModel& stock) mutable {
          state->picked = true;
          ref.close(std::any(stock));
        };
        Gtk::Widget* results =
            stock_search::resultsView(context, state->query, &state->text, false, pick);
        field->signal_activate().connect([field, container, pick]() mutable {
          if (auto first = stock_search::firstMatch(*container, field->get_text())) pick(*first);
        });
        stock_search::focusWhenShown(field);
        // The clear button, shown while the field holds text.
        Gtk::Widget* clear = ui::tap(
            ui::icon("x", 16, AppColors::textTertiary()),
            [field] {
              field->set_text("");
              field->grab_focus();
            },
            {.style = InteractiveStyle{.box = BoxStyle{.radius = 12, .padding = Insets::all(4)}},
             .tooltip = "Clear",
             .name = "Clear"});
        clear->set_no_show_all(true);
        clear->set_visible(!state->text.empty());
        field->signal_changed().connect(
            [field, clear] { clear->set_visible(!field->get_text().empty()); });
        Gtk::Widget* body =
            ui::column({ui::padding(ui::row({ui::icon("search", 18, AppColors::textTertiary()),
                                             ui::gap(8), ui::expanded(field), ui::gap(4), clear}),
                                    Insets::symmetric(16, 8)),
                        ui::divider(), ui::expanded(results)});
        // The phone sheet takes the height it is dragged to; the desktop dialog, as tall as its
        // content, gives the list its room.
        return context.overlay().desktop() ? ui::sized(body, -1, 560) : body;
      },
      {.scrollControlled = true,
       .maxHeightFactor = 0.85,
       .onClosed =
           [state, done](std::any result) {
             state->debounce.cancel();
             if (auto* stock = std::any_cast<StockModel>(&result)) {
               done(*stock);
             } else {
               done(std::nullopt);
             }
           },
       .drag = SheetDrag{.initial = 0.85, .min = 0.5, .max = 0.95}});
}

void selectStock(std::function<void(std::optional<StockModel>)> done) {
  SelectStockRoute{}.push([done](std::any result) {
    if (auto* stock = std::any_cast<StockModel>(&result)) {
      done(*stock);
    } else {
      done(std::nullopt);
    }
  });
}

}  // namespace veltaro
