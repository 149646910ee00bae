/*
 * Shows the calculators in two layouts: the phone one puts a tab strip above the body of the
 * current tab, the desktop one hands over to a view made on first use. Strip and page share one
 * tab controller, whose listener swaps the body and asks for a rebuild.
 */
#include "app/features/trade_tools/pages/calculator_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_tab_bar.h"
#include "app/features/trade_tools/pages/desk_calculator_view.h"

namespace veltaro {

CalculatorPage::CalculatorPage()
    : tabs_(std::make_shared<TabController>(static_cast<int>(calculatorTabLabels().size()))),
      tab_(makeCalculatorTab(0, *this)) {
  // The first tab is made in the initialiser list, so opening the page gives no haptic click.
  listener_ = tabs_->addListener([this] { showTab(tabs_->index()); });
}

void CalculatorPage::showTab(int index) {
  ui::Haptics::selectionClick();
  // The old tab goes with its entries; the new one must be in place before the rebuild reads
  // `tab_`.
  tab_ = makeCalculatorTab(index, *this);
  setState();
}

// Defaulted here because deleting `desk_` needs the complete `DeskCalculatorView`, which the
// header only forward-declares.
CalculatorPage::~CalculatorPage() = default;

Gtk::Widget* CalculatorPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskCalculatorView>();
  return desk_->build(ctx);
}

Gtk::Widget* CalculatorPage::buildPhone(ui::BuildContext& ctx) {
  Gtk::Widget* strip = customTabBarOnly({.labels = calculatorTabLabels(),
                                         .selectedColor = kBrandGreen,
                                         .unselectedColor = AppColors::textSecondary(),
                                         .initialIndex = tabs_->index(),
                                         .underline = true,
                                         .indicatorColor = kBrandGreen,
                                         .tabController = tabs_,
                                         .scrollable = true});
  return ui::box(
      ui::column({customAppBar({.title = "Calculator"}), strip, ui::expanded(tab_->build(ctx))}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
