/*
 * Builds the views the broker list pages swap in for each load state, and turns a sortable table
 * into one that can be pulled to reload. Pages pass in strings, callbacks and table options, and
 * nothing is kept here between calls. The reload travels both ways: the gesture starts it, and the
 * page must call the function it is handed once loading ends, which plays the closing haptic and
 * ends the pull.
 */
#include "app/features/broker_intelligence/pages/bi_page_parts.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/features/brokers/widgets/bi_kit.h"

namespace veltaro {
namespace {
constexpr Color kAccent = Color::argb(0xFF009E72);
}

Gtk::Widget* biLoadingView() {
  return ui::named(ui::center(ui::spinner(28, kAccent)), "bi-loading");
}

Gtk::Widget* biErrorView(const std::string& message, std::function<void()> retry) {
  return ui::named(
      ui::center(ui::padding(
          ui::column({ui::icon("circle-alert", 40, AppColors::loss()),
                      ui::text("Failed to load", AppTextStyle::text14SemiBold().textSecondary(),
                               {.align = ui::TextAlign::center}),
                      ui::text(message, AppTextStyle::text12Regular().textTertiary(),
                               {.maxLines = 4, .align = ui::TextAlign::center}),
                      ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold().color(kAccent)),
                              std::move(retry), {.name = "bi-retry"})},
                     {.spacing = 10, .cross = ui::CrossAxis::center}),
          Insets::all(24))),
      "bi-error");
}

// The outer optional decides whether a label is added at all, and the inner one is passed on to
// it. With no argument there is no label, while a present but empty inner value still adds one.
Gtk::Widget* biEmptyView(const std::string& sentence,
                         std::optional<std::optional<std::string>> dateRange) {
  ui::Children items;
  if (dateRange) items.push_back(biDataDateLabel(*dateRange));
  items.push_back(ui::icon("inbox", 44, AppColors::textTertiary()));
  items.push_back(ui::text(sentence, AppTextStyle::text14Regular().textSecondary(),
                           {.align = ui::TextAlign::center}));
  return ui::named(ui::center(ui::column(items, {.spacing = 10, .cross = ui::CrossAxis::center})),
                   "bi-empty");
}

namespace {
// Depth-first search that returns the first scroller met, the given widget included, or null when
// there is none.
Gtk::ScrolledWindow* findScroller(Gtk::Widget* w) {
  if (auto* sw = dynamic_cast<Gtk::ScrolledWindow*>(w)) return sw;
  auto* c = dynamic_cast<Gtk::Container*>(w);
  if (c == nullptr) return nullptr;
  for (Gtk::Widget* child : c->get_children())
    if (auto* sw = findScroller(child)) return sw;
  return nullptr;
}
}  // namespace

Gtk::Widget* biRefreshableTable(SortableUniversalTable::Options options,
                                std::function<void(std::function<void()>)> reload,
                                Gtk::Widget* above) {
  // The table scrolls its own rows (built as they come into view); the pull gesture goes on
  // that scroller, in its place under the header.
  options.shrinkWrap = false;
  Gtk::Widget* table = SortableUniversalTable::create(std::move(options))->widget();
  Gtk::ScrolledWindow* rows = findScroller(table);
  // With no scroller, or one whose parent is not a box, `box` is null and the table is returned
  // without the pull gesture.
  auto* box = rows != nullptr ? dynamic_cast<Gtk::Box*>(rows->get_parent()) : nullptr;
  if (box != nullptr) {
    // Removal drops the box's reference, which could destroy the scroller, so this extra one keeps
    // it alive until `pull` has taken it in.
    rows->reference();
    box->remove(*rows);
    Gtk::Widget* pull = ui::refreshable(rows, [reload](std::function<void()> done) {
      ui::Haptics::mediumImpact();
      reload([done] {
        ui::Haptics::lightImpact();
        if (done) done();
      });
    });
    rows->unreference();
    pull->set_vexpand(true);
    pull->show();
    box->pack_start(*pull, true, true);
  }
  if (above == nullptr) return table;
  return ui::column({ui::padding(above, Insets::symmetric(16, 6)), ui::expanded(table)});
}

std::function<void(std::size_t, const TableRow&)> biOpenStockOfRow() {
  return [](std::size_t, const TableRow& row) {
    // An empty first cell opens nothing. Tables using this tap must keep the symbol in column 0.
    if (row.empty() || row[0].empty()) return;
    StockDetailRoute{.symbol = row[0]}.push();
  };
}

}  // namespace veltaro
