#include "app/features/depository/pages/mero_share_page.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/depository/models/mero_share_site.h"
#include "app/features/depository/widgets/credential_kit.h"

namespace veltaro {

void MeroSharePage::open() {
  safeLaunchUrl(
      meroShareSiteUrl(), {},
      [this, alive = lifetime()](const std::string& message) {
        if (alive.alive() && mounted())
          SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), message);
      },
      "Could not open MeroShare.", LaunchMode::externalApplication);
}

Gtk::Widget* MeroSharePage::buildPhone(ui::BuildContext&) {
  Gtk::Widget* card = ui::box(
      ui::column(
          {ui::center(ui::icon("globe", 36, kKitViolet)),
           ui::text("MeroShare opens in your browser", AppTextStyle::text16SemiBold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::text(meroShareSiteUrl(), AppTextStyle::text12Regular().textSecondary(),
                    {.align = ui::TextAlign::center, .selectable = true}),
           ui::gap(6),
           bigCtaButton({.label = "Open MeroShare",
                         .icon = "external-link",
                         .onPressed = [this] { open(); },
                         .color = kKitViolet,
                         .name = "open-mero-share"})},
          {.spacing = 10}),
      BoxStyle{.color = AppColors::card(),
               .radius = 16,
               .padding = Insets::all(24),
               .border = Border{1, AppColors::border()}});
  return ui::box(
      ui::column({customAppBar({.title = "MeroShare"}),
                  ui::expanded(ui::align(ui::sized(ui::padding(card, Insets::all(24)), 520, -1),
                                         ui::Alignment::topCenter))}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
