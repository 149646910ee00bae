#include "app/features/market_views/widgets/home_list_tables.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/stack.h>

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/hideable_slot.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

namespace {

Gtk::Widget* flexCells(const std::vector<Gtk::Widget*>& cells, const std::vector<int>& flex) {
  // A homogeneous box of flex-sum slots, each cell spanning its weight, is what GTK 3 offers
  // for proportional columns: a grid with homogeneous columns.
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_column_homogeneous(true);
  int at = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int span = i < flex.size() ? flex[i] : 1;
    grid->attach(*cells[i], at, 0, span, 1);
    at += span;
  }
  grid->show();
  return grid;
}

Gtk::Label* cell(const std::string& text, const AppTextStyle& style, bool first) {
  auto* l = ui::text(text, style,
                     {.maxLines = 1,
                      .ellipsis = true,
                      .align = first ? ui::TextAlign::start : ui::TextAlign::end});
  l->set_width_chars(1);
  return l;
}

template <typename Item>
std::vector<std::vector<ListCell>> metricRows(const std::vector<Item>& items) {
  std::vector<std::vector<ListCell>> rows;
  for (const auto& it : items) {
    rows.push_back({{it.symbol, AppColors::textPrimary()},
                    {it.valueText, AppColors::textPrimary()},
                    {it.percentText, it.isPositive ? AppColors::gain() : AppColors::loss()},
                    {it.ltpText, AppColors::textPrimary()}});
  }
  return rows;
}

}  // namespace

Gtk::Widget* homeListTable(const std::vector<std::string>& headers, const std::vector<int>& flex,
                           const std::vector<std::vector<ListCell>>& rows) {
  std::vector<Gtk::Widget*> heads;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    heads.push_back(cell(headers[i], AppTextStyle::text12Bold().textSecondary(), i == 0));
  }
  ui::Children kids = {
      flexCells(heads, flex), ui::gap(6),
      ui::divider({.thickness = 2, .color = AppColors::textTertiary().withOpacityFactor(0.2)}),
      ui::gap(12)};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) {
      kids.push_back(ui::gap(7));
      kids.push_back(
          ui::divider({.thickness = 1, .color = AppColors::textTertiary().withOpacityFactor(0.1)}));
      kids.push_back(ui::gap(7));
    }
    std::vector<Gtk::Widget*> cells;
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      const auto& c = rows[r][i];
      cells.push_back(cell(
          c.text,
          (i == 0 ? AppTextStyle::text12SemiBold() : AppTextStyle::text12Regular()).color(c.color),
          i == 0));
    }
    const std::string symbol = rows[r].empty() ? std::string() : rows[r][0].text;
    kids.push_back(ui::tap(
        flexCells(cells, flex), [symbol] { openStockDetail(symbol); },
        {.style =
             InteractiveStyle{.hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04)},
         .focusable = false}));
  }
  return ui::column(kids);
}

Gtk::Widget* symbolChangeList(const std::vector<SymbolChangeItem>& items) {
  std::vector<std::vector<ListCell>> rows;
  for (const auto& it : items) {
    const Color c = it.isPositive ? AppColors::gain() : AppColors::loss();
    rows.push_back({{it.symbol, AppColors::textPrimary()},
                    {it.changeText, c},
                    {it.percentText, c},
                    {it.ltpText, AppColors::textPrimary()}});
  }
  return homeListTable({"Symbol", "CH", "CH%", "LTP"}, {3, 2, 2, 2}, rows);
}

Gtk::Widget* turnoverList(const std::vector<TurnoverItem>& items) {
  return homeListTable({"Symbol", "Turnover", "CH%", "LTP"}, {3, 3, 2, 2}, metricRows(items));
}

Gtk::Widget* volumeList(const std::vector<VolumeItem>& items) {
  return homeListTable({"Symbol", "Volume", "CH%", "LTP"}, {3, 3, 2, 2}, metricRows(items));
}

Gtk::Widget* tradedList(const std::vector<TradedItem>& items) {
  return homeListTable({"Symbol", "Trades", "CH%", "LTP"}, {3, 3, 2, 2}, metricRows(items));
}

Gtk::Widget* sliderWidget(ui::Children children) {
  std::erase(children, nullptr);
  if (children.empty()) return nullptr;
  if (children.size() == 1) return children.front();
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  // Not homogeneous in height: the stack takes the shown page's height, gliding between them.
  stack->set_vhomogeneous(false);
  stack->set_hhomogeneous(true);
  stack->set_interpolate_size(true);
  stack->set_transition_duration(250);
  for (std::size_t i = 0; i < children.size(); ++i) {
    children[i]->set_valign(Gtk::ALIGN_START);
    // A page out of view builds nothing on pushes; it catches up when it slides in.
    ui::markHideableSlot(*children[i]);
    stack->add(*children[i], "page" + std::to_string(i));
  }
  stack->show();
  auto* dots = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  dots->set_halign(Gtk::ALIGN_CENTER);
  dots->show();
  auto current = std::make_shared<std::size_t>(0);
  auto count = children.size();
  auto redraw = std::make_shared<std::function<void()>>();
  *redraw = [dots, stack, current, count, redraw] {
    ui::discardChildren(*dots);
    for (std::size_t i = 0; i < count; ++i) {
      const bool on = i == *current;
      Gtk::Widget* dot = ui::sized(
          ui::box(ui::gap(0),
                  BoxStyle{.color = on ? kBrandViolet : AppColors::textTertiary(), .radius = 6}),
          on ? 32 : 12, 6);
      dots->pack_start(
          *ui::tap(dot,
                   [stack, current, i, redraw] {
                     if (*current == i) return;
                     stack->set_transition_type(i > *current
                                                    ? Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT
                                                    : Gtk::STACK_TRANSITION_TYPE_SLIDE_RIGHT);
                     *current = i;
                     stack->set_visible_child("page" + std::to_string(i));
                     (*redraw)();
                   },
                   {.style = InteractiveStyle{.box = BoxStyle{.padding = Insets::symmetric(3, 4)}},
                    .tooltip = "Page " + std::to_string(i + 1),
                    .name = "slider-dot-" + std::to_string(i)}),
          false, false);
    }
  };
  (*redraw)();
  // The dots hold the redraw function; it lives as long as they do.
  auto* holder = new std::shared_ptr<std::function<void()>>(redraw);
  g_object_set_data_full(G_OBJECT(dots->gobj()), "vx-slider", holder, [](gpointer p) {
    auto* h = static_cast<std::shared_ptr<std::function<void()>>*>(p);
    **h = nullptr;  // breaks the cycle through the captured shared pointer
    delete h;
  });
  return ui::column({stack, ui::gap(8), dots});
}

}  // namespace veltaro
