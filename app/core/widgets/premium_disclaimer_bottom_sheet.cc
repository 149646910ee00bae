/*
 * Opens a sheet with a title, a scrolling middle part and a closing button over the page that
 * shows the given widget. The height left for the middle is worked out from the window before the
 * sheet opens, and the builder passed to the overlay then assembles the content. The handle
 * returned by the overlay is shared with the button, which closes the sheet through it.
 */
#include "app/core/widgets/premium_disclaimer_bottom_sheet.h"

#include <gtkmm/window.h>

#include <algorithm>
#include <memory>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/overlay_access.h"

namespace veltaro {

// A const at namespace scope is private to its source file by default; the extern declaration in
// the included header is what lets other files link to this one.
const char* const kPremiumDisclaimerText =
    "The information provided in this section is for educational and informational purposes "
    "only. It does not constitute financial advice, investment recommendations, or an offer to "
    "buy or sell any securities.\n\n"
    "All analyses, stock picks, trade setups, and market insights shared here are based on "
    "technical and/or fundamental analysis and reflect the opinions of the research team at the "
    "time of publication. Market conditions can change rapidly, and past performance is not "
    "indicative of future results.\n\n"
    "Users are strongly encouraged to:\n"
    "- Conduct their own research before making any investment decisions\n"
    "- Consult with a qualified financial advisor\n"
    "- Consider their own risk tolerance and financial situation\n"
    "- Never invest more than they can afford to lose\n\n"
    "We do not guarantee the accuracy, completeness, or timeliness of any information provided. "
    "We shall not be held liable for any losses, damages, or expenses arising from the use of or "
    "reliance on this information.\n\n"
    "By using this feature, you acknowledge that you have read and understood this disclaimer "
    "and agree to its terms.";

namespace {

// Room the title row, the button and the gaps take from the sheet's height.
constexpr int kFixedParts = 20 + 28 + 16 + 16 + 48 + 20 + 24;

}  // namespace

void showPremiumDisclaimerBottomSheet(Gtk::Widget* context, const std::string& text,
                                      bool showDisclaimer) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  // With no overlay to show it in, the call does nothing and the caller is not told.
  if (overlay == nullptr) return;
  // GTK reports a height of 1 for a widget that has not been laid out yet, so the 800 stands in
  // until there is a real height.
  int windowHeight = 800;
  if (auto* top = context != nullptr ? context->get_toplevel() : nullptr;
      top != nullptr && top->get_allocated_height() > 1) {
    windowHeight = top->get_allocated_height();
  }
  // The 0.72 has to match maxHeightFactor below, and kFixedParts (172) has to follow the paddings,
  // gaps and button height in the builder. A window 800 high gives 576 - 172 = 404 for the middle;
  // one 300 high would give 44 and gets the minimum of 80. The value is taken once, so a later
  // resize does not change it.
  const int middleMax = std::max(80, static_cast<int>(windowHeight * 0.72) - kFixedParts);
  // The handle exists only after showSheet returns, yet the button needs it. Builder and button
  // share this holder, and the button reads it when pressed, so it does not matter if the content
  // is built before the assignment.
  auto modal = std::make_shared<ui::ModalRef>();
  *modal = overlay->showSheet(
      [text, showDisclaimer, middleMax, modal](ui::ModalRef) -> Gtk::Widget* {
        // The explanation and the disclaimer share one column, so they scroll together; without
        // the disclaimer the text is its sole child.
        ui::Children middle{
            ui::text(text, AppTextStyle::text14Regular().color(AppColors::textPrimary()))};
        if (showDisclaimer) {
          middle.push_back(ui::gap(20));
          middle.push_back(ui::named(
              ui::row({ui::icon("triangle-alert", 18, kAmberTone), ui::gap(8),
                       ui::text("Disclaimer",
                                AppTextStyle::text14SemiBold().color(AppColors::textPrimary()))}),
              "premium-disclaimer"));
          middle.push_back(ui::gap(8));
          middle.push_back(ui::text(kPremiumDisclaimerText, AppTextStyle::text13Medium().color(
                                                                AppColors::textSecondary())));
        }
        auto* title = ui::row(
            {ui::icon("info", 24, kBrandGreen), ui::gap(10),
             ui::text("About This Feature",
                      AppTextStyle::text18Bold().poppins().color(AppColors::textPrimary()))});
        auto* button =
            customButton({.label = "I Understand",
                          .onPressed = [modal] { modal->close({}); },
                          .height = 48,
                          .width = kFullWidth,
                          .labelStyle = AppTextStyle::text14SemiBold().color(Color::hex(0xFFFFFF)),
                          .color = kBrandGreen,
                          .radius = 12,
                          .name = "feature-info-close"});
        return ui::named(
            ui::padding(ui::column({title, ui::gap(16),
                                    ui::scroll(ui::column(middle), {.maxHeight = middleMax}),
                                    ui::gap(16), button}),
                        Insets::all(20)),
            "feature-info");
      },
      ui::SheetOptions{.scrollControlled = true,
                       .maxHeightFactor = 0.72,
                       .color = AppColors::surface(),
                       .radius = Corners::top(16)});
}

}  // namespace veltaro
