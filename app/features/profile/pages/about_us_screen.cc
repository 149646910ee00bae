/*
 * Shows the app's name, version, about text and contact links as one scrolling column under a
 * fixed app bar. The column is built inside a consumer that watches the app configuration: a
 * spinner while it loads, then sections assembled from whichever fields are filled. Contact rows
 * launch mail, phone or WhatsApp, and a launch error comes back through one shared callback that
 * shows a snack bar.
 */
#include "app/features/profile/pages/about_us_screen.h"

#include "app/core/gen/assets.h"
#include "app/core/notifiers/app_config_notifier.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/profile/widgets/profile_motion.h"

namespace veltaro {

namespace {

constexpr Color kViolet = Color::hex(0x7C3AED);

Gtk::Widget* sectionHeader(const std::string& icon, const std::string& title) {
  return ui::row({ui::icon(icon, 18, kProfileBrandGreen), ui::gap(8),
                  ui::text(title, AppTextStyle::text16SemiBold().textPrimary())});
}

// The whole padded line is the tap target, not just the arrow at its end. The caption doubles as
// the tap widget's name, and the value is held to one line.
Gtk::Widget* contactRow(const std::string& icon, const std::string& caption,
                        const std::string& value, std::function<void()> onTap) {
  auto* leading = ui::box(ui::center(ui::icon(icon, 18, kProfileBrandGreen)),
                          BoxStyle{.color = kProfileBrandGreen.withOpacityFactor(0.12),
                                   .radius = 10,
                                   .minWidth = 36,
                                   .minHeight = 36});
  auto* content = ui::row(
      {leading, ui::gap(12),
       ui::expanded(ui::column(
           {ui::text(caption, AppTextStyle::text12Regular().textTertiary()),
            ui::text(value, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1})})),
       ui::icon("arrow-up-right", 16, AppColors::textTertiary())});
  return ui::tap(ui::padding(content, Insets::symmetric(4, 10)), std::move(onTap),
                 {.name = caption});
}

}  // namespace

Gtk::Widget* AboutUsScreen::buildPhone(ui::BuildContext& ctx) {
  // The watch is made on the consumer's own context, so this builder covers the scrolled body
  // while the app bar stays outside it.
  auto* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const AppConfigState& state = c.watch(appConfigProvider);
    if (state.isLoading) return ui::center(ui::spinner(28, kProfileBrandGreen));
    // A configuration that did not arrive is replaced by a default model, so the code below needs
    // no separate missing case; its checks for empty fields choose the fallbacks.
    const AppConfigModel config = state.config.value_or(AppConfigModel{});
    Gtk::Widget* page = host();
    // Shared by the three contact rows as their error callback. A launch can report back later, so
    // the message is shown only if the page is still mounted.
    auto showError = [this, page](const std::string& message) {
      if (mounted()) SnackBarExtension::showErrorSnackBar(MessageAnchor(page), message);
    };

    auto* logo = ui::box(ui::center(Assets::images.veltaroLogo.image({.width = 80, .height = 80})),
                         BoxStyle{.color = kProfileBrandGreen.withOpacityFactor(0.12),
                                  .radius = 20,
                                  .minWidth = 80,
                                  .minHeight = 80});
    // Name and version fall back separately: a configuration with a name but an empty version
    // shows that name with "Version 1.0.0".
    const std::string name = config.appName.empty() ? "Veltaro" : config.appName;
    const std::string version = config.appVersion.empty() ? "1.0.0" : config.appVersion;
    ui::Children children{
        ui::gap(24),
        ui::center(logo),
        ui::gap(14),
        ui::text(name, AppTextStyle::text24Bold().textPrimary(), {.align = ui::TextAlign::center}),
        ui::gap(8),
        ui::center(ui::pill("Version " + version, AppTextStyle::text12SemiBold().color(kViolet),
                            {.color = kViolet.withOpacityFactor(0.10)})),
        ui::gap(24)};
    // The heading, its card and the gaps go in together, so an empty text leaves neither a lone
    // heading nor doubled spacing.
    if (!config.aboutContent.empty()) {
      children.push_back(sectionHeader("info", "About"));
      children.push_back(ui::gap(10));
      children.push_back(ui::card(
          ui::text(config.aboutContent, AppTextStyle::text14Regular().textSecondary().height(1.6)),
          {.radius = 16,
           .color = AppColors::card(),
           .padding = Insets::all(16),
           .border = Border{1, AppColors::border()}}));
      children.push_back(ui::gap(24));
    }
    children.push_back(sectionHeader("headphones", "Contact Us"));
    children.push_back(ui::gap(10));
    ui::Children rows;
    // The divider goes in before a row unless it is the first, so skipped contacts leave no stray
    // line. With an email and a WhatsApp number but no phone, the result is email, divider,
    // WhatsApp.
    auto addRow = [&rows](Gtk::Widget* row) {
      if (!rows.empty()) rows.push_back(ui::divider());
      rows.push_back(row);
    };
    if (!config.contactEmail.empty()) {
      // The tap handler runs long after this builder has returned, so it captures its own copy of
      // the address rather than the local configuration. The phone and WhatsApp rows do the same.
      const std::string email = config.contactEmail;
      addRow(contactRow("mail", "Email", email,
                        [email, showError] { safeLaunchUrl("mailto:" + email, {}, showError); }));
    }
    if (!config.contactNumber.empty()) {
      const std::string phone = config.contactNumber;
      addRow(contactRow("phone", "Phone", phone,
                        [phone, showError] { safeLaunchUrl("tel:" + phone, {}, showError); }));
    }
    if (!config.whatsappNumber.empty()) {
      const std::string number = config.whatsappNumber;
      addRow(contactRow("message-circle", "WhatsApp", number,
                        [number, showError] { openWhatsApp(number, showError); }));
    }
    // This has to come after the three checks above: it fills the card with a sentence when none
    // of them added a row.
    if (rows.empty()) {
      rows.push_back(ui::text("No contact information available",
                              AppTextStyle::text14Regular().textSecondary(),
                              {.align = ui::TextAlign::center}));
    }
    children.push_back(
        ui::card(ui::column(std::move(rows)), {.radius = 16,
                                               .color = AppColors::card(),
                                               .padding = Insets::symmetric(14, 6),
                                               .border = Border{1, AppColors::border()}}));
    children.push_back(ui::gap(32));
    return ui::padding(ui::column(std::move(children)), Insets::symmetric(20, 0));
  });
  return ui::box(ui::column({customAppBar({.title = "About Us"}), ui::expanded(ui::scroll(body))}),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
