/*
 * Builds the page of market indices: on a phone an app bar, a stale notice and a body that follows
 * the index providers, on a desktop a page object made once and kept. The body's selector turns
 * the provider states into a Body, shapeOf says which changes need new widgets, and the builder
 * draws the result. Retry and pull both start refreshIndexLists, whose outcome comes back through
 * the watched providers. The selector keeps the last lists received in shared pointers, so its
 * result depends on earlier runs too.
 */
#include "app/features/desk_market/pages/market_indices_page.h"

#include <memory>
#include <utility>

#include "app/core/router/app_routes.h"
#include "app/core/state/main_loop.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/view_region.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/desk_market/pages/desk_market_indices_page.h"
#include "app/features/market/notifiers/market_summary_providers.h"
#include "app/features/market_lists/models/market_indices_view.h"
#include "app/features/market_views/widgets/market_status_view.h"
#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

namespace {

// What the body shows; equal views leave the widgets alone, and views of the same shape (the
// same rows) change the shown figures in place.
struct Body {
  enum class Kind { loading, error, content } kind = Kind::loading;
  std::string error;
  MarketIndicesView view;
  bool operator==(const Body&) const = default;
};

// The part of a Body that the widgets themselves depend on. The figures are left out, so a live
// update with the same rows has an equal Shape and can be patched. boxGains is in because it sets
// the fill and border of the box, not just a text.
struct Shape {
  Body::Kind kind = Body::Kind::loading;
  std::string error;
  bool boxGains = false;
  std::vector<std::string> names;  // the rows of both tables, which fix their taps
  // Needed because names runs both tables together: main A with sub B, C and main A, B with sub C
  // both give A, B, C, and the count, 1 against 2, tells them apart.
  std::size_t indices = 0;
  bool operator==(const Shape&) const = default;
};

Shape shapeOf(const Body& b) {
  Shape s{b.kind, b.error, b.view.boxGains, {}, b.view.indices.size()};
  for (const auto& r : b.view.indices) s.names.push_back(r.name + "#" + std::to_string(r.id));
  for (const auto& r : b.view.subIndices) s.names.push_back(r.name + "#" + std::to_string(r.id));
  return s;
}

Gtk::Widget* figure(const std::string& label, const std::string& value) {
  return ui::expanded(
      ui::column({ui::text(label, AppTextStyle::text11Medium().color(AppColors::textTertiary())),
                  ui::text(value, AppTextStyle::text14SemiBold().textPrimary())},
                 {.spacing = 2, .cross = ui::CrossAxis::center}));
}

Gtk::Widget* nepseBox(const MarketIndicesView& v) {
  // The box reads its cells by position: VALUE, CH and CH% from 0 to 2, PR. CLOSE, HIGH and LOW
  // from 3 to 5. With fewer than six, indexing would run past the end, so a zero gap takes the
  // box's place.
  if (v.box.size() < 6) return ui::gap(0);
  const Color tone = v.boxGains ? AppColors::gain() : AppColors::loss();
  return ui::padding(
      // The rows take the box's width, so that each figure has its third of it.
      ui::box(ui::column({ui::center(ui::text("NEPSE", AppTextStyle::text16Bold().textPrimary())),
                          ui::row({figure("VALUE", v.box[0]), figure("CH", v.box[1]),
                                   figure("CH%", v.box[2])}),
                          ui::row({figure("PR. CLOSE", v.box[3]), figure("HIGH", v.box[4]),
                                   figure("LOW", v.box[5])})},
                         {.spacing = 12, .cross = ui::CrossAxis::stretch}),
              BoxStyle{.color = tone.withOpacityFactor(0.1),
                       .radius = 12,
                       .padding = Insets::all(16),
                       .border = Border{1, tone.withOpacityFactor(0.1)}}),
      Insets::symmetric(16, 8));
}

Gtk::Widget* section(const std::string& title, const std::vector<IndexRowView>& rows) {
  std::vector<TableRow> cells;
  for (const auto& r : rows) cells.push_back(r.cells);
  return ui::padding(marketDataTable({.headers = {title, "VALUE", "CH", "CH%"},
                                      .rows = std::move(cells),
                                      .columnAlignments = {CellAlign::left, CellAlign::right,
                                                           CellAlign::right, CellAlign::right},
                                      .coloredColumns = {2, 3},
                                      .onRowTap =
                                          [rows](std::size_t i) {
                                            // The tap handler holds its own copy of the rows, as
                                            // the argument may be gone by the time of a tap. An
                                            // index past that copy, or a row that opens no sector,
                                            // does nothing.
                                            if (i >= rows.size() || !rows[i].opensSector) return;
                                            ui::Haptics::lightImpact();
                                            SectorStocksRoute{
                                                .indexName = rows[i].name,
                                                .subIndexId = static_cast<int>(rows[i].id)}
                                                .push();
                                          }}),
                     Insets::symmetric(16, 8));
}

// Reads both lists again; the indicator spins until the read of the indices has ended: a new
// list, or its failure (over a list shown, the lists' health says which; with none shown, the
// list's own state does).
void pullRefresh(ProviderContainer* container, std::function<void()> done) {
  ui::Haptics::mediumImpact();
  refreshIndexLists(*container);
  auto health = std::make_shared<ProviderSubscription>();
  auto list = std::make_shared<ProviderSubscription>();
  auto finish = std::make_shared<std::function<void()>>(std::move(done));
  auto end = [health, list, finish] {
    // Both listeners call end, and the first to do so wins: the exchange leaves the shared
    // function empty before the callback runs, so a later or nested call returns here and done
    // runs at most once.
    if (!*finish) return;
    auto ended = std::exchange(*finish, nullptr);
    ui::Haptics::lightImpact();
    ended();
    // Closing is posted rather than done here because end runs inside a callback of one of these
    // subscriptions, which would otherwise be closed while it is still running. The shared
    // pointers in the closure keep both alive until then.
    postToMainLoop([health, list] {
      health->close();
      list->close();
    });
  };
  *health = container->listen(
      indexListsHealthProvider,
      [end](const RefreshHealth& h) {
        if (!h.retrying) end();
      },
      false);
  *list = container->listen(
      marketIndicesProvider,
      [end](const AppState<IndexListPtr>& s) {
        if (!s.isLoading() && !s.isInitial()) end();
      },
      false);
}

}  // namespace

// Defined here, where DeskMarketIndicesPage is a complete type: the header has only a forward
// declaration, and unique_ptr needs the full type to destroy it.
MarketIndicesPage::MarketIndicesPage() = default;
MarketIndicesPage::~MarketIndicesPage() = default;

Gtk::Widget* MarketIndicesPage::buildDesktop(ui::BuildContext& ctx) {
  // Made at the first desktop build and reused by later ones, so what the desk page holds lasts
  // from build to build.
  if (!desk_) desk_ = std::make_unique<DeskMarketIndicesPage>();
  return desk_->build(ctx);
}

Gtk::Widget* MarketIndicesPage::buildPhone(ui::BuildContext& ctx) {
  ProviderContainer* container = &ctx.container();
  Gtk::Widget* bar = ui::viewRegion(
      ctx,
      [](ui::BuildContext& c) {
        const auto& summary = c.watch(marketSummaryStreamProvider);
        return summary && summary->asOf ? "As of " + *summary->asOf : std::string();
      },
      [](const std::string& subtitle) {
        return customAppBar({.title = "Market Indices", .subtitle = subtitle});
      });
  // The last sub-index list stays while it reloads or after it failed.
  auto lastSectors = std::make_shared<std::vector<MarketIndexModel>>();
  // A reload (a pull) keeps the shown indices until the next list comes; only the first load
  // shows the spinner.
  auto lastList = std::make_shared<IndexListPtr>();
  Gtk::Widget* body = ui::patchRegion(
      ctx,
      [lastSectors, lastList](ui::BuildContext& c) {
        const auto& state = c.watch(marketIndicesProvider);
        // Copies the list's contents, and only when there is a list, so a sectors state without
        // one leaves the earlier sub-index rows standing.
        if (const auto* sectors = c.watch(sectorsProvider).data(); sectors && *sectors) {
          *lastSectors = **sectors;
        }
        Body b;
        if (const auto* list = state.data()) *lastList = *list;
        // Tested first so that a reload goes on showing content. With 4 indices kept, a loading
        // state still gives content with those 4; with none kept and neither an error nor data, no
        // branch applies and b stays at its default, loading.
        if (state.isLoading() && *lastList && !(*lastList)->empty()) {
          b.kind = Body::Kind::content;
          b.view = marketIndicesView(**lastList, *lastSectors);
        } else if (const auto* error = state.errorValue()) {
          b.kind = Body::Kind::error;
          b.error = error->message;
        } else if (const auto* list = state.data()) {
          // A read that succeeded with nothing in it is shown as an error, so that the Retry
          // button is there too.
          if (!*list || (*list)->empty()) {
            b.kind = Body::Kind::error;
            b.error = "No market indices available";
          } else {
            b.kind = Body::Kind::content;
            b.view = marketIndicesView(**list, *lastSectors);
          }
        }
        return b;
      },
      shapeOf,
      [container](const Body& b) -> Gtk::Widget* {
        if (b.kind == Body::Kind::loading) return ui::center(ui::spinner(32, kBrandGreen));
        if (b.kind == Body::Kind::error) {
          return ui::center(ui::column(
              {ui::text("Error: " + b.error, AppTextStyle::text14Regular().color(AppColors::loss()),
                        {.align = ui::TextAlign::center}),
               customButton({.label = "Retry",
                             .onPressed =
                                 [container] {
                                   ui::Haptics::lightImpact();
                                   refreshIndexLists(*container);
                                 },
                             .name = "Retry"})},
              {.spacing = 12, .cross = ui::CrossAxis::center}));
        }
        return ui::refreshable(
            ui::scroll(ui::column({nepseBox(b.view), section("INDICES", b.view.indices),
                                   section("SUB INDICES", b.view.subIndices), ui::gap(16)})),
            [container](std::function<void()> done) { pullRefresh(container, std::move(done)); });
      });
  return ui::box(ui::column({bar, marketListsStaleNotice(ctx, false, true), ui::expanded(body)}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
