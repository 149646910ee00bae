/*
 * Draws a centred title, with a Back button added only if the router can pop at the moment the
 * page is built. The button pops whatever is then the router's top page.
 */
#include "app/core/router/ui/holding_page.h"

#include "app/core/router/app_routes.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"

namespace veltaro {

Gtk::Widget* HoldingPage::buildPhone(ui::BuildContext& /*ctx*/) {
  ui::Children children = {
      ui::text(title_, AppTextStyle::text20Bold(), {.align = ui::TextAlign::center}),
  };
  if (router().canPop()) {
    children.push_back(ui::gap(16));
    children.push_back(
        ui::tap(ui::text("Back", AppTextStyle::text14SemiBold()), [] { router().pop(); }));
  }
  return ui::center(ui::column(std::move(children), {.cross = ui::CrossAxis::center}));
}

}  // namespace veltaro
