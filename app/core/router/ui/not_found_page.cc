/*
 * Shows the shared not-found view and gives it a callback that goes to the home route.
 */
#include "app/core/router/ui/not_found_page.h"

#include "app/core/router/app_routes.h"
#include "app/core/widgets/state_views.h"

namespace veltaro {

Gtk::Widget* NotFoundPage::buildPhone(ui::BuildContext& /*ctx*/) {
  return notFoundPage([] { HomePageRoute{}.go(); });
}

}  // namespace veltaro
