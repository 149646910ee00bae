/*
 * Builds two ready-made widget trees for pages that list IPOs: a notification row and a view for
 * failed loading. Neither keeps any state; the one thing a caller supplies beyond text is the
 * retry callback, which ends up owned by the tap area.
 */
#include "app/features/depository/widgets/ipo_page_parts.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/depository/widgets/credential_kit.h"

namespace veltaro {

// The switch is only a picture made of nested boxes: a white 16 by 16 knob pushed to the right end
// of a green track, which reads as on.
Gtk::Widget* ipoNotifyRow(const std::string& kindLabel) {
  return ui::named(
      ui::padding(
          ui::row({ui::icon("bell", 16, kKitGreen),
                   ui::expanded(ui::text("Get notified for new " + kindLabel,
                                         AppTextStyle::text13Medium().textPrimary())),
                   ui::box(ui::align(ui::box(ui::gap(0), BoxStyle{.color = Color::hex(0xFFFFFF),
                                                                  .radius = 8,
                                                                  .minWidth = 16,
                                                                  .minHeight = 16}),
                                     ui::Alignment::centerRight),
                           BoxStyle{.color = kKitGreen,
                                    .radius = 12,
                                    .padding = Insets::all(3),
                                    .minWidth = 40})},
                  {.spacing = 10, .cross = ui::CrossAxis::center}),
          Insets::symmetric(16, 10)),
      "ipo-notify");
}

// The callback is moved into the tap wrapper, so it must not be used here afterwards.
Gtk::Widget* ipoLoadErrorView(std::function<void()> onRetry) {
  return ui::center(ui::column(
      {ui::text("Error loading data", AppTextStyle::text14SemiBold().textPrimary(),
                {.align = ui::TextAlign::center}),
       ui::center(ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold().color(kKitGreen)),
                          std::move(onRetry), {.name = "Retry"}))},
      {.spacing = 8}));
}

}  // namespace veltaro
