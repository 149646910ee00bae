/*
 * Builds the settings page and carries out its choices: theme, portfolio style, notification
 * permission, password reset and account deletion. The phone layout first collects its entries as
 * plain data in three lists, then wraps their tap handlers with haptics, and only then turns the
 * lists into widgets. The desktop layout goes to a DeskAccountWindow opened at a section fixed
 * when the page was constructed. Dialogs and sheets may outlast the page, so their callbacks carry
 * a lifetime token and ask it before they show a message.
 */
#include "app/features/profile/pages/settings_screen.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/core/notifiers/theme_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/cross_fade.h"
#include "app/core/ui/discard.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/ui/widget_lifetime.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/auth/repositories/auth_repository.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/widgets/portfolio_style_sheet.h"
#include "app/features/profile/pages/desk_account_window.h"
#include "app/features/profile/utils/settings_labels.h"
#include "app/features/profile/widgets/data_deletion_request_sheet.h"
#include "app/features/profile/widgets/profile_motion.h"
#include "app/features/services/legal_document_links.h"

namespace veltaro {

namespace {

// The one color given sets both the text and, at 12 percent opacity, the background, so a caller
// cannot make the two clash. Without a color the pill is brand green.
Gtk::Widget* valuePill(const std::string& text, std::optional<Color> color = std::nullopt) {
  const Color c = color.value_or(kProfileBrandGreen);
  auto* label = ui::text(text, AppTextStyle::text12SemiBold().color(c), {.maxLines = 1});
  // At most 140 px wide, cut with an ellipsis.
  label->set_max_width_chars(18);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  return ui::box(label, BoxStyle{.color = c.withOpacityFactor(0.12),
                                 .radius = 10,
                                 .padding = Insets::symmetric(10, 4)});
}

// An unknown state shows an ellipsis, which is distinct from "Not set", where the state is known
// and the user has not been asked. Provisional permission counts as enabled, as it does in
// onPermissionTap; the two must agree, or the pill would promise something other than the tap
// does.
Gtk::Widget* permissionPill(const std::optional<NotificationPermissionState>& state) {
  if (!state) return valuePill("…");
  switch (*state) {
    case NotificationPermissionState::granted:
    case NotificationPermissionState::provisional:
      return valuePill("Enabled", AppColors::gain());
    case NotificationPermissionState::notAsked:
      return valuePill("Not set", kProfileAmber);
    // Takes in every state not named above, so a newly added enumerator would read "Blocked" until
    // it gets its own case.
    default:
      return valuePill("Blocked", AppColors::loss());
  }
}

}  // namespace

// The permission is checked once here, so the first build already has a value for its pill. A
// requested desktop section is also picked up here, at construction, and kept in deskSection_
// because the window that needs it is made later, at the first desktop build; without a request
// the page opens at appearance.
SettingsScreen::SettingsScreen()
    : permission_(PushNotificationService::instance().checkPermissionState()),
      deskSection_(takeRequestedDeskAccountSection().value_or(DeskAccountSection::appearance)) {}

// Defaulted here because the header only declares DeskAccountWindow, and the unique_ptr needs the
// full type to delete it.
SettingsScreen::~SettingsScreen() = default;

// deskSection_ is used only when the window is made; later builds reuse the window and do not send
// it back to that section.
Gtk::Widget* SettingsScreen::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskAccountWindow>(deskSection_);
  return desk_->build(ctx, *this);
}

Gtk::Widget* SettingsScreen::buildPhone(ui::BuildContext& ctx) {
  // The tap handlers outlive the build, so they keep this pointer and not the build context.
  ProviderContainer* container = &ctx.container();
  auto* content = ui::consumer(ctx, [this, container](ui::BuildContext& c) -> Gtk::Widget* {
    const ThemeMode mode = c.watch(themeProvider);
    const PortfolioStyle style = c.watch(portfolioStyleProvider);
    const UserState& user = c.watch(userProvider);
    std::vector<std::string> labels;
    // The call may throw, and an exception leaving the builder would cost the whole page. After a
    // throw labels stays empty, which drops the "Sign-in method" entry below and leaves
    // offersPasswordReset to judge by an empty list.
    try {
      labels = c.read(authRepositoryProvider)->linkedProviderLabels();
    } catch (const std::exception&) {
      // No account service: no sign-in methods to show.
    }
    // Filled at the first build and kept, as the version does not change while the app runs. It
    // must come before the about list, which dereferences it without a test.
    if (!packageInfo_) packageInfo_ = appPackageInfo();

    std::vector<ProfileMenuAction> preferences = {
        {.label = "Theme",
         .subtitle = "Use system appearance or choose your own",
         .icon = "palette",
         .onTap = [this, container] { openThemePicker(*container); },
         .trailing = valuePill(themeModeLabel(mode))},
        {.label = "Portfolio style",
         .subtitle = "Choose the new or classic look",
         .icon = "layout-dashboard",
         .onTap =
             [this, container] {
               if (mounted()) showPortfolioStyleSheet(host()->overlay(), *container, host());
             },
         .trailing = portfolioStylePill(style)},
        {.label = "Notifications",
         .subtitle = "Choose what you want to be notified about",
         .icon = "bell",
         .onTap = [] { NotificationSettingsRoute().push(); }},
        {.label = "Notification permission",
         .subtitle = "System-level permission for this app",
         .icon = "bell-ring",
         .onTap = [this] { onPermissionTap(); },
         .trailing = permissionPill(permission_)},
    };
    std::vector<ProfileMenuAction> account;
    if (!labels.empty()) {
      account.push_back({.label = "Sign-in method",
                         .subtitle = "How you sign in to Veltaro",
                         .icon = "key-round",
                         .onTap = [] {},
                         .trailing = valuePill(joinedProviderLabels(labels))});
    }
    // Copied out of the watched state, since the reset handler keeps the address until a later
    // tap.
    const std::string email = user.user ? user.user->email : std::string();
    if (offersPasswordReset(labels, email)) {
      account.push_back(
          {.label = "Change password",
           .subtitle = "Get a reset link by email",
           .icon = "lock-keyhole",
           .onTap = [this, container, email] { confirmPasswordReset(*container, email); }});
    }
    account.push_back({.label = "Delete account",
                       .subtitle = "Permanently delete your account and data",
                       .icon = "trash-2",
                       .onTap = [this, container] { openDeletionSheet(*container); },
                       .accentColor = AppColors::loss()});
    // The pill joins version and build number: "2.1.0" with build "45" reads "v2.1.0 (45)".
    std::vector<ProfileMenuAction> about = {
        {.label = "App version",
         .subtitle = "Veltaro for Linux",
         .icon = "smartphone",
         .onTap = [] {},
         .trailing =
             valuePill("v" + packageInfo_->version + " (" + packageInfo_->buildNumber + ")")},
        {.label = "Terms and conditions",
         .subtitle = "Read service terms",
         .icon = "file-text",
         .onTap = [] { openLegalDocument(LegalDocument::terms); }},
        {.label = "Privacy policy",
         .subtitle = "How your data is handled",
         .icon = "lock",
         .onTap = [] { openLegalDocument(LegalDocument::privacy); }},
        {.label = "About us",
         .subtitle = "App information and company details",
         .icon = "info",
         .onTap = [] { AboutUsRoute().push(); }},
    };
    // Every entry's tap starts with a medium haptic; the two entries that only show a value give
    // a selection click and nothing else.
    for (auto* section : {&preferences, &account, &about}) {
      // The reference is essential: the handlers are replaced in the lists themselves, and this
      // has to happen before profileMenuSection receives them.
      for (ProfileMenuAction& action : *section) {
        // Entries are recognized by their label text, so renaming either label here means renaming
        // it in its list too; otherwise the entry would get the medium haptic of an ordinary one.
        const bool valueOnly = action.label == "Sign-in method" || action.label == "App version";
        // The old handler is moved into the new closure before the assignment takes place, so it
        // lives on inside its replacement.
        action.onTap = [valueOnly, tap = std::move(action.onTap)] {
          if (valueOnly) {
            ui::Haptics::selectionClick();
            return;
          }
          ui::Haptics::mediumImpact();
          // Calling an empty std::function throws, so an entry without a handler gives just the
          // haptic.
          if (tap) tap();
        };
      }
    }
    // Taken before the flag is set, so that the first run animates and the ones caused by a theme,
    // style or user change do not.
    const bool animate = !entered_;
    entered_ = true;
    return ui::padding(
        ui::column({riseIn(profileMenuSection("Preferences", preferences), 0, animate), ui::gap(16),
                    riseIn(profileMenuSection("Account", account), 70, animate), ui::gap(16),
                    riseIn(profileMenuSection("About", about), 140, animate), ui::gap(32)}),
        Insets::symmetric(16, 12));
  });
  return ui::box(
      ui::column({customAppBar({.title = "Settings"}), ui::expanded(ui::scroll(content))}),
      BoxStyle{.color = AppColors::background()});
}

// Each call records the style as shown, so it has to be called once per build. Going from style A
// to B, the first build finds nothing recorded and returns a plain pill, the build after the
// change finds A and fades to B, and the next one finds B and is plain again. A second call in the
// same build would find B already recorded and lose the fade.
Gtk::Widget* SettingsScreen::portfolioStylePill(PortfolioStyle style) {
  auto pill = [](PortfolioStyle s) {
    Gtk::Widget* p = valuePill(PortfolioStyleInfo::label(s));
    // Keeps both pills against the right edge, so labels of different length do not shift sideways
    // during the fade.
    p->set_halign(Gtk::ALIGN_END);
    return p;
  };
  const std::optional<PortfolioStyle> before = std::exchange(shownStyle_, style);
  if (!before || *before == style) return pill(style);
  // The page is built again with the new style: the old value shrinks and fades as the new one
  // grows in.
  auto* fade = ui::crossFade(pill(*before),
                             {.durationMs = 220, .curve = Curve::easeInOut, .fromScale = 0.8});
  fade->switchToWhenShown(pill(style));
  return fade;
}

// Shows the three modes in a sheet that marks the tapped one immediately, while the notifier
// applies it and the sheet closes afterwards.
void SettingsScreen::openThemePicker(ProviderContainer& container) {
  if (!mounted()) return;
  const ThemeMode current = container.read(themeProvider);
  struct Option {
    const char* label;
    const char* subtitle;
    const char* icon;
    ThemeMode mode;
  };
  // Static because the drawing closure reads the table on later taps, long after this function has
  // returned.
  static const Option options[] = {
      {"System default", "Follow your phone appearance.", "monitor", ThemeMode::system},
      {"Light", "Keep Veltaro bright.", "sun", ThemeMode::light},
      {"Dark", "Keep Veltaro dark.", "moon", ThemeMode::dark},
  };
  ProviderContainer* c = &container;
  host()->overlay().showSheet(
      [current, c](ui::ModalRef sheet) {
        // The options are drawn again when one is tapped: it is the sheet's choice at once.
        auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        list->show();
        auto fill = std::make_shared<std::function<void(ThemeMode)>>();
        // The closure refers to itself through a weak pointer. A shared one would make it own
        // itself, and it would not be freed even after the sheet had gone.
        std::weak_ptr<std::function<void(ThemeMode)>> weakFill = fill;
        *fill = [list, c, sheet, weakFill](ThemeMode choice) {
          // Throws away the rows along with their tap handlers, one of which may have asked for
          // this redraw. That is why a tap queues the redraw in the idle loop and does not call it
          // directly.
          ui::discardChildren(*list);
          for (const Option& o : options) {
            // The match drives both marks, the tinted background and the check icon, so they
            // cannot disagree.
            const bool selected = o.mode == choice;
            auto* row = ui::row(
                {ui::icon(o.icon, 20, kProfileBrandGreen), ui::gap(12),
                 ui::expanded(ui::column(
                     {ui::text(o.label, AppTextStyle::text14SemiBold().textPrimary()),
                      ui::text(o.subtitle, AppTextStyle::text12Regular().textTertiary())})),
                 selected ? static_cast<Gtk::Widget*>(ui::icon("check", 18, kProfileBrandGreen))
                          : nullptr});
            auto* surface = ui::box(
                row, BoxStyle{.color = selected ? std::optional<Color>(
                                                      kProfileBrandGreen.withOpacityFactor(0.12))
                                                : std::nullopt,
                              .radius = 12,
                              .padding = Insets::symmetric(12, 10)});
            const ThemeMode mode = o.mode;
            list->pack_start(*ui::tap(surface,
                                      [c, sheet, weakFill, mode] {
                                        // Drawn again after this tap has returned, unless the sheet
                                        // and its list are gone by then.
                                        Glib::signal_idle().connect_once([weakFill, mode] {
                                          if (auto redraw = weakFill.lock()) (*redraw)(mode);
                                        });
                                        // The sheet closes when the notifier reports back. The
                                        // user may have dismissed it in the meantime, so isOpen()
                                        // is asked first.
                                        c->notifier(themeProvider).setThemeMode(mode, [sheet] {
                                          if (sheet.isOpen()) sheet.close();
                                        });
                                      },
                                      {.name = o.label}),
                             Gtk::PACK_SHRINK);
          }
        };
        (*fill)(current);
        // The empty handler exists for its capture. Without it the last shared pointer would end
        // with this builder, and each later tap would find the weak pointer expired and redraw
        // nothing.
        onWidgetDestroyed(list, [fill] {});  // the list holds its drawing while it lives
        return ui::padding(
            ui::column({ui::text("Choose theme", AppTextStyle::text18SemiBold().textPrimary()),
                        ui::gap(12), list}),
            Insets::only(4, 20, 20, 20));
      },
      {.color = AppColors::card()});
}

// Where the tap leads depends on the stored state, the one the pill is showing: granted or
// provisional goes to the app's own notification page, while the other states open the system
// settings. An unknown state is handled as not asked and so also goes to the system settings.
void SettingsScreen::onPermissionTap() {
  const auto state = permission_.value_or(NotificationPermissionState::notAsked);
  if (state == NotificationPermissionState::granted ||
      state == NotificationPermissionState::provisional) {
    if (mounted()) NotificationSettingsRoute().push();
    return;
  }
  PushNotificationService::instance().openSystemSettings();
  if (!mounted()) return;
  // The pill shows the state after the visit.
  setState([this] { permission_ = PushNotificationService::instance().checkPermissionState(); });
}

// Asks first and sends only after a yes. The callbacks hold the repository, the token and copies
// of the address but not this, so a request that has started can finish after the page is closed.
void SettingsScreen::confirmPasswordReset(ProviderContainer& container, const std::string& email) {
  if (!mounted()) return;
  auto token = lifetime();
  Gtk::Widget* page = host();
  auto repo = container.read(authRepositoryProvider);
  showProfileConfirmDialog(
      host()->overlay(), "Change password?",
      "We'll email a secure reset link to " + email + ". Open it to set a new password.",
      "Send link", kProfileBrandGreen, [token, page, repo, email](bool yes) {
        if (!yes) return;
        repo->sendPasswordResetEmail(email, [token, page, email](Outcome<void> r) {
          if (r.ok()) {
            if (token.alive()) {
              SnackBarExtension::showSuccessSnackBar(MessageAnchor(page),
                                                     "Password reset link sent to " + email);
            }
            return;
          }
          // Logged before the token is asked, so a failure is recorded even when there is no page
          // left to show it on.
          AppLogger::e("Failed to send password reset email", r.error(), currentStackTrace());
          if (token.alive()) {
            SnackBarExtension::showErrorSnackBar(MessageAnchor(page),
                                                 "Could not send the link. Please try again.");
          }
        });
      });
}

// The sheet handles the request itself and reports back only whether it was sent. Dismissing it
// gives false and no message, and a page closed in the meantime stays silent too.
void SettingsScreen::openDeletionSheet(ProviderContainer& container) {
  if (!mounted()) return;
  auto token = lifetime();
  Gtk::Widget* page = host();
  showDataDeletionRequestSheet(host()->overlay(), container, [token, page](bool sent) {
    if (sent && token.alive()) {
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(page),
                                             "Account deletion request submitted");
    }
  });
}

}  // namespace veltaro
