/*
 * Builds the banner inside a consumer that watches appUpdateProvider, so a new check result runs
 * the builder again. No widget comes out until the check is done, carries info, and
 * showsAppUpdateBanner accepts that info against the skipped version. Whether the update is
 * critical decides the accent, the icon and whether a Later button exists. Update now hands the
 * info to AppUpdateService, while Later stores the skipped version there and invalidates the
 * provider, which puts the same test to the new state.
 */
#include "app/features/market_views/widgets/app_update_banner.h"

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/features/market/notifiers/app_update_provider.h"

namespace veltaro {

Gtk::Widget* appUpdateBanner(const ui::BuildContext& ctx) {
  return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const AppUpdateCheck& check = c.watch(appUpdateProvider);
    if (!check.done || !check.info) return nullptr;
    // Copied out of the provider's value, because the tap callbacks run after this builder has
    // returned.
    const AppUpdateInfo info = *check.info;
    if (!showsAppUpdateBanner(info, AppUpdateService::instance().skippedVersion())) return nullptr;
    const Color accent = info.critical ? AppColors::loss() : kBrandGreen;
    const AppUpdateBannerText words = appUpdateBannerText(info);
    // The Later callback keeps this pointer instead of the build context, so the container must
    // outlive the banner.
    auto* container = &c.container();
    Gtk::Widget* update = ui::tap(
        ui::text("Update now", AppTextStyle::text12SemiBold().white(), {.maxLines = 1}),
        [info] { AppUpdateService::instance().startUpdate(info); },
        {.style =
             InteractiveStyle{
                 .box = BoxStyle{.color = accent, .radius = 8, .padding = Insets::symmetric(12, 6)},
                 .hoverOverlay = Color::hex(0xFFFFFF).withOpacityFactor(0.1)},
         .name = "Update now"});
    ui::Children buttons = {update};
    // A critical update has no Later button and so cannot be put off from here.
    if (!info.critical) {
      buttons.push_back(ui::gap(4));
      buttons.push_back(ui::tap(
          ui::text("Later", AppTextStyle::text12SemiBold().textSecondary(), {.maxLines = 1}),
          [container, version = info.versionToSkip] {
            // The skip comes before the invalidation: the rebuilt banner reads skippedVersion(),
            // and in the other order it could still see the old value and stay up.
            AppUpdateService::instance().skipVersion(version);
            container->invalidate(appUpdateProvider);
          },
          {.style =
               InteractiveStyle{.box = BoxStyle{.padding = Insets::symmetric(10, 6)},
                                .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.05)},
           .name = "Later"}));
    }
    Gtk::Widget* body =
        ui::row({ui::align(ui::icon(info.critical ? "triangle-alert" : "download", 20, accent),
                           ui::Alignment::topCenter),
                 ui::gap(10),
                 ui::expanded(ui::column({
                     ui::text(words.title, AppTextStyle::text13SemiBold().color(accent)),
                     ui::gap(2),
                     ui::text(words.message, AppTextStyle::text12Regular().textSecondary()),
                     ui::gap(8),
                     ui::row(buttons),
                 }))},
                {.cross = ui::CrossAxis::start});
    return ui::card(body, {.radius = 12,
                           .color = accent.withOpacityFactor(0.09),
                           .padding = Insets::all(12),
                           .border = Border{1, accent.withOpacityFactor(0.32)},
                           .margin = Insets::only(4, 12, 6, 12)});
  });
}

}  // namespace veltaro
