#include "app/features/market/widgets/market_page_parts.h"

#include <gtkmm/eventbox.h>

#include <algorithm>
#include <numeric>

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets/sortable_universal_table.h"
#include "app/features/market/utils/desk_sector_rules.h"
#include "app/features/market/utils/ranking_table_rows.h"

namespace veltaro {

Gtk::Widget* marketDropdown(MarketDropdownOptions o) {
  auto* label = ui::text(o.shown, AppTextStyle::text13SemiBold().textPrimary(),
                         {.maxLines = 1, .ellipsis = true});
  label->set_width_chars(1);
  if (o.widestItem) {
    int widest = 0;
    for (const std::string& item : o.items) {
      int w = 0, h = 0;
      label->create_pango_layout(item)->get_pixel_size(w, h);
      widest = std::max(widest, w);
    }
    int w = 0, h = 0;
    label->create_pango_layout(o.shown)->get_pixel_size(w, h);
    label->set_size_request(std::max(widest, w), -1);
  }
  Gtk::Widget* content = ui::row(
      {ui::expanded(label), ui::gap(6), ui::icon("chevron-down", 16, AppColors::textSecondary())});
  auto items = std::make_shared<std::vector<std::string>>(std::move(o.items));
  auto selected = o.selected;
  auto onChosen = std::move(o.onChosen);
  const int maxMenuHeight = o.maxMenuHeight;
  Gtk::Button* button = ui::tap(
      content, {},
      {.style =
           InteractiveStyle{.box = BoxStyle{.color = AppColors::surface(),
                                            .radius = 8,
                                            .padding = Insets::symmetric(10, 7),
                                            .border = Border{1, AppColors::divider()}},
                            .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                            .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
       .name = o.name});
  button->signal_clicked().connect([button, items, selected, onChosen, maxMenuHeight] {
    CustomDropdown::show(
        button, *items, selected, AppColors::surface(), 8,
        AppTextStyle::text13Medium().textPrimary(),
        [onChosen](std::optional<std::size_t> chosen) {
          if (!chosen) return;
          ui::Haptics::selectionClick();
          if (onChosen) onChosen(*chosen);
        },
        maxMenuHeight);
  });
  return button;
}

void openStockDetail(const std::string& symbol) {
  if (symbol.empty()) return;
  ui::Haptics::lightImpact();
  // The route writes the symbol as an encoded query value.
  StockDetailRoute{.symbol = symbol}.push();
}

Gtk::Widget* rankingTable(RankingTableOptions o) {
  const RankingTableLayout layout = rankingTableLayout(o.tab);
  SortableUniversalTable::Options t;
  t.headers = layout.headers;
  t.rows = std::move(o.rows);
  t.sortableColumns = {{1, SortType::string},
                       {2, SortType::numeric},
                       {3, SortType::percentage},
                       {4, SortType::numeric}};
  t.columnAlignments = std::vector<CellAlign>(5, CellAlign::center);
  t.columnFlex = {{0, 2}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
  if (o.colour) {
    t.columnTextColors = {{2, *o.colour}, {3, *o.colour}};
  }
  KeptTableSort* keep = o.keep;
  if (keep != nullptr && keep->set) {
    t.initialSortColumn = keep->column;
    t.initialSortOrder = keep->order;
  } else {
    t.initialSortColumn = layout.initialSortColumn;
    t.initialSortOrder = layout.initialSortOrder;
  }
  t.onSortChanged = [keep](std::optional<int> column, TableSortOrder order) {
    if (keep == nullptr) return;
    keep->column = column;
    keep->order = order;
    keep->set = true;
  };
  t.onRowTap = [](std::size_t, const TableRow& row) {
    if (row.size() >= 2) openStockDetail(row[1]);
  };
  if (keep != nullptr) {
    t.scrollPlace = keep->scroll;
    t.hold = keep->hold;
  }
  return SortableUniversalTable::create(std::move(t))->widget();
}

void MarketListHold::sortAsked(int sort) {
  if (sort_ && *sort_ != sort) hold_.letGo();
  sort_ = sort;
}

std::vector<std::size_t> MarketListHold::order(int list, const std::vector<std::string>& now,
                                               int sort) {
  sortAsked(sort);
  return hold_.order(now, list);
}

Gtk::Widget* centredNote(const std::string& text) {
  return ui::center(ui::padding(ui::text(text, AppTextStyle::text14Regular().textSecondary(),
                                         {.align = ui::TextAlign::center}),
                                Insets::all(24)));
}

WeakWidgetRef::~WeakWidgetRef() {
  reset();
}

void WeakWidgetRef::reset(Gtk::Widget* widget) {
  if (object_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(object_), &object_);
    object_ = nullptr;
  }
  if (widget != nullptr) {
    object_ = widget->gobj();
    g_object_add_weak_pointer(G_OBJECT(object_), &object_);
  }
}

Gtk::Widget* WeakWidgetRef::get() const {
  return object_ == nullptr ? nullptr : Glib::wrap(GTK_WIDGET(object_));
}

}  // namespace veltaro
