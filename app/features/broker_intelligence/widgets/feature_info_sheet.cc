#include "app/features/broker_intelligence/widgets/feature_info_sheet.h"

#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/overlay_access.h"

namespace veltaro {

void showPremiumDisclaimerBottomSheet(Gtk::Widget* context, const std::string& text,
                                      bool showDisclaimer) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return;
  auto modal = std::make_shared<ui::ModalRef>();
  ui::Children items = {
      ui::text("About This Feature", AppTextStyle::text18Bold().textPrimary()),
      ui::text(text, AppTextStyle::text14Regular().textSecondary()),
  };
  if (showDisclaimer) {
    items.push_back(ui::text("Disclaimer", AppTextStyle::text14SemiBold().textPrimary()));
    items.push_back(ui::text("This information is for research only and is not investment advice.",
                             AppTextStyle::text12Regular().textTertiary()));
  }
  items.push_back(ui::named(
      customButton(
          {.label = "I Understand", .onPressed = [modal] { modal->close({}); }, .height = 44}),
      "feature-info-close"));
  Gtk::Widget* content =
      ui::named(ui::padding(ui::column(items, {.spacing = 14}), Insets::all(20)), "feature-info");
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 0.72;
  options.color = AppColors::surface();
  *modal = overlay->showSheet([content](ui::ModalRef) { return content; }, options);
}

}  // namespace veltaro
