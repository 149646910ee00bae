/*
 * Builds the lines, section bands, header and symbol boxes of a two-stock comparison. Lines and
 * header share one seven-column grid, which is what puts the values under their symbols although
 * each line is a separate widget. Texts and value colours are settled by the caller.
 */
#include "app/features/stock_views/widgets/compare_table_parts.h"

#include <gtkmm/grid.h>

#include <cmath>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/broker_views/widgets/broker_tab_kit.h"

namespace veltaro {

namespace {

// The label covers columns 0 to 2, the left side 3 and 4, the right side 5 and 6: at 350 pixels
// that is 150, 100 and 100.
Gtk::Widget* sevenths(Gtk::Widget* label, Gtk::Widget* left, Gtk::Widget* right) {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  // Equal columns make the split independent of the texts. Without this each grid would size its
  // columns by its own content and the lines would no longer match.
  grid->set_column_homogeneous(true);
  grid->attach(*label, 0, 0, 3, 1);
  grid->attach(*left, 3, 0, 2, 1);
  grid->attach(*right, 5, 0, 2, 1);
  grid->show();
  return grid;
}

}  // namespace

Color compareChangeColor(std::optional<double> v) {
  // The empty case comes first because the others dereference. NaN needs its own test: it is not
  // above 0, so it would otherwise fall through to the loss colour.
  if (!v || std::isnan(*v) || *v == 0) return AppColors::textSecondary();
  return *v > 0 ? AppColors::gain() : AppColors::loss();
}

// Values may wrap onto a second line at most, so a long one cannot stretch its row without limit.
Gtk::Widget* compareTableLine(const std::string& label, const CompareCell& left,
                              const CompareCell& right) {
  auto value = [](const CompareCell& c) {
    return ui::text(c.text, AppTextStyle::text12Medium().color(c.color),
                    {.maxLines = 2, .align = ui::TextAlign::center});
  };
  return ui::box(
      sevenths(ui::text(label, AppTextStyle::text12Regular().color(AppColors::textPrimary())),
               value(left), value(right)),
      BoxStyle{.color = AppColors::surface(),
               .padding = Insets::symmetric(scaled(16), scaled(12))});
}

Gtk::Widget* compareTableSection(const std::string& title) {
  return ui::box(
      ui::text(title, AppTextStyle::text12Bold().color(AppColors::textPrimary())),
      BoxStyle{.color = kBrokerGreen.withOpacityFactor(0.1), .padding = Insets::symmetric(16, 10)});
}

// The side padding equals that of compareTableLine; a different value here would shift the
// header's columns against the lines below.
Gtk::Widget* compareTableHeader(const std::string& left, const std::string& right) {
  const AppTextStyle head = AppTextStyle::text12Bold().color(AppColors::textSecondary());
  return ui::box(
      sevenths(ui::text("Metrics", head), ui::text(left, head, {.align = ui::TextAlign::center}),
               ui::text(right, head, {.align = ui::TextAlign::center})),
      BoxStyle{.color = AppColors::appBarBackground(),
               .padding = Insets::symmetric(scaled(16), scaled(12))});
}

Gtk::Widget* compareSymbolBox(const std::string& text) {
  return ui::box(
      ui::text(text, AppTextStyle::text14Medium().poppins().color(AppColors::textSecondary())),
      BoxStyle{.color = AppColors::background(), .radius = 4, .padding = Insets::symmetric(10, 4)});
}

}  // namespace veltaro
