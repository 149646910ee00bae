/*
 * Builds the profile page in two layouts and runs the account actions that start on it. The phone
 * layout is a consumer closure that watches the user, the app configuration and the admin flag and
 * derives its blocks from them; the desktop layout is drawn by a DeskAccountWindow kept between
 * builds. The verification and edit actions work asynchronously: their callbacks check that the
 * page still exists before showing a snack bar. Each verification action also has a busy flag,
 * raised before the request and lowered in the callback, from which the banner's buttons take
 * their look.
 */
#include "app/features/profile/pages/profile_screen.h"

#include <ctime>

#include "app/core/notifiers/app_config_notifier.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/router/app_routes.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/motion_bin.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/auth/widgets/logout_overlay.h"
#include "app/features/market_lists/notifiers/is_admin_notifier.h"
#include "app/features/profile/pages/desk_account_window.h"
#include "app/features/profile/utils/support_contact.h"
#include "app/features/profile/widgets/profile_edit_sheet.h"
#include "app/features/profile/widgets/profile_motion.h"
#include "app/features/profile/widgets/social_links_section.h"
#include "app/features/services/legal_document_links.h"
#include "app/core/utils/market_time.h"

namespace veltaro {

namespace {

// The division turns microseconds into the whole seconds that time_t counts, and MarketTime, not
// the machine's local zone, splits them into calendar fields. For example 1700000000000000 becomes
// 1700000000, which falls in mid-November 2023 and gives "Nov 2023". The month's name follows the
// C locale in force.
std::string monthYear(const DateTime& time) {
  const std::time_t t = static_cast<std::time_t>(time.microsecondsSinceEpoch / 1000000);
  const std::tm tm = MarketTime::fields(t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%b %Y", &tm);
  return buf;
}

// The text sits in an expanded slot and is held to one line, so a long phone number takes what the
// icon and the gap leave over instead of making the strip taller.
Gtk::Widget* metaItem(const std::string& icon, const std::string& text, Color color) {
  return ui::row(
      {ui::icon(icon, 14, color), ui::gap(4),
       ui::expanded(ui::text(text, AppTextStyle::text12Medium().color(color), {.maxLines = 1}))},
      {.main = ui::MainAxis::center});
}

// The name in one line that shrinks to fit the card's width.
Gtk::Widget* nameLine(const std::string& name) {
  auto* line = Gtk::make_managed<DeskScaleDown>(
      ui::text(name, AppTextStyle::text18SemiBold().textPrimary(), {.maxLines = 1}));
  line->set_name("profile-name");
  // FILL hands the line the full width of its column, which is the room the name is scaled into.
  line->set_halign(Gtk::ALIGN_FILL);
  // Widgets in gtkmm 3 start hidden, so the line is shown here rather than relying on whoever
  // places it.
  line->show();
  return line;
}

// Draws the banner's two button styles: filled is white on green without a border, otherwise amber
// text in an amber outline on no background. The caller owns the busy state and passes it in again
// at each build; nothing is remembered here.
Gtk::Widget* tinyButton(const std::string& label, bool busy, bool filled,
                        std::function<void()> onTap, const std::string& name) {
  const Color fg = filled ? Color::hex(0xFFFFFF) : kProfileAmber;
  // While its action runs a small spinner stands in the label's place (the hidden label keeps
  // the button's size).
  auto* text = ui::text(label, AppTextStyle::text13SemiBold().color(fg));
  Gtk::Widget* content = ui::center(text);
  // The centered label stays in the stack at zero opacity because an invisible widget still takes
  // part in layout, whereas a hidden or removed one would let the button shrink to the spinner.
  if (busy) {
    text->set_opacity(0);
    content = ui::stack({content, ui::center(ui::spinner(14, fg))});
  }
  auto* surface = ui::box(
      content,
      BoxStyle{.color = filled ? std::optional<Color>(kProfileBrandGreen) : std::nullopt,
               .radius = 10,
               .padding = Insets::symmetric(10, 8),
               .border = filled ? std::nullopt : std::optional<Border>(Border{1, kProfileAmber})});
  // Disabling the tap while busy is the visible half of the protection against double requests;
  // the actions test their own flag as well.
  return ui::tap(surface, std::move(onTap), {.enabled = !busy, .name = name});
}

}  // namespace

// The profile photo of a user: the picked photo, the photo at its address, or a person icon.
Gtk::Widget* profileAvatar(const UserModel* user, int size, const ProfilePicture& picked);

// Constructor and destructor are defaulted here and not in the header, where DeskAccountWindow is
// only declared: destroying the unique_ptr needs the complete type, which this file includes.
ProfileScreen::ProfileScreen() = default;
ProfileScreen::~ProfileScreen() = default;

// The account window is made at the first desktop build and reused by later ones, so it outlives
// the widgets of a single build. The section given here therefore counts only at that first build.
Gtk::Widget* ProfileScreen::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DeskAccountWindow>(DeskAccountSection::profile);
  return desk_->build(ctx, *this);
}

// The two buttons draw from separate flags, so one can spin while the other stays usable. Their
// handlers run after the build has ended, so they keep the container's address and not the build
// context.
Gtk::Widget* ProfileScreen::verificationBanner(ui::BuildContext& ctx) {
  return ui::card(
      ui::column(
          {ui::row({ui::icon("mail-warning", 18, kProfileAmber), ui::gap(8),
                    ui::text("Verify your email", AppTextStyle::text14SemiBold().textPrimary())}),
           ui::gap(4),
           ui::text("A verified email keeps your account easier to recover.",
                    AppTextStyle::text13Regular().textSecondary()),
           ui::gap(12),
           ui::row({ui::expanded(tinyButton(
                        "Send link", sendingVerification_, true,
                        [this, container = &ctx.container()] { sendVerificationEmail(*container); },
                        "Send link")),
                    ui::gap(10),
                    ui::expanded(tinyButton(
                        "I've verified", checkingVerification_, false,
                        [this, container = &ctx.container()] { refreshVerification(*container); },
                        "I've verified"))})}),
      {.radius = 16,
       .color = kProfileAmber.withOpacityFactor(0.10),
       .padding = Insets::all(14),
       .border = Border{1, kProfileAmber.withOpacityFactor(0.35)}});
}

// Draws one of three states: a spinner while the user loads, a guest card that leads to sign-in,
// or the account card with its strip of verification, phone and level. Loading is tested first, so
// a user already in the state is not drawn while a load is under way.
Gtk::Widget* ProfileScreen::summaryCard(ui::BuildContext& ctx) {
  const UserState& state = ctx.watch(userProvider);
  const ui::CardOptions cardOptions{.radius = 20,
                                    .color = AppColors::card(),
                                    .padding = Insets::all(16),
                                    .border = Border{1, AppColors::border()}};
  // The fixed height of 88 keeps the card from collapsing to the spinner's 28 while it waits; -1
  // leaves the width to the layout.
  if (state.isLoading) {
    return ui::card(ui::sized(ui::center(ui::spinner(28, kProfileBrandGreen)), -1, 88),
                    cardOptions);
  }
  // Points into the provider's state, so it serves this build only and must not be captured by a
  // handler that runs later.
  const UserModel* user = state.user ? &*state.user : nullptr;
  const bool signedIn = user != nullptr;
  auto* editButton = pressableScale(
      ui::box(ui::text(signedIn ? "Edit" : "Sign in",
                       AppTextStyle::text13SemiBold().color(kProfileBrandGreen)),
              BoxStyle{.color = kProfileBrandGreen.withOpacityFactor(0.12),
                       .radius = 10,
                       .padding = Insets::symmetric(14, 8)}),
      [this, container = &ctx.container(), signedIn] {
        // signedIn is the value from the build that drew the button, so the action matches the
        // label the user sees.
        if (!signedIn) {
          LoginRoute().go();
          return;
        }
        // The user is read again at the tap, so the sheet opens with the current data. If the user
        // has gone since the build, the tap does nothing.
        const auto& current = container->read(userProvider).user;
        if (current) openEditProfile(*container, *current);
      },
      signedIn ? "Edit" : "Sign in", true, 0.92);
  ui::Children rows{
      ui::row({profileAvatar(user, 64, nullptr), ui::gap(14),
               ui::expanded(ui::column(
                   {nameLine(signedIn ? user->fullName : "Guest User"), ui::gap(2),
                    ui::text(signedIn ? user->email : "Sign in to keep your app in sync",
                             AppTextStyle::text13Regular().textSecondary(), {.maxLines = 1})})),
               ui::gap(8), editButton})};
  // From here on user is not null; the guest card ends with the row above.
  if (signedIn) {
    const bool verified = user->isEmailVerified;
    // A missing number and an empty one are treated alike, so the strip does not show a phone icon
    // beside a blank.
    const std::string phone =
        user->phoneNumber && !user->phoneNumber->empty() ? *user->phoneNumber : "Add phone";
    // The third item falls through three sources: the user's level if there is one, else the month
    // the account was created, such as "Nov 2023", else "Recently".
    std::string level = "Recently";
    if (user->userLevel) {
      level = userLevelLabel(*user->userLevel);
    } else if (user->createdAt) {
      level = monthYear(*user->createdAt);
    }
    // The weight becomes a minimum width of ten pixels per unit: 5, 7 and 5 ask for 50, 70 and 50.
    // The phone number thus starts with 20 more than its neighbors, and hexpand lets all three
    // grow into spare width.
    auto weighted = [](Gtk::Widget* w, int weight) {
      w->set_hexpand(true);
      w->set_size_request(weight * 10, -1);
      return w;
    };
    rows.push_back(ui::gap(14));
    rows.push_back(ui::box(
        ui::row({weighted(metaItem(verified ? "badge-check" : "shield-alert",
                                   verified ? "Verified" : "Verify",
                                   verified ? AppColors::gain() : kProfileAmber),
                          5),
                 ui::divider({.vertical = true}),
                 weighted(metaItem("phone", phone, kProfileBrandGreen), 7),
                 ui::divider({.vertical = true}),
                 weighted(metaItem("graduation-cap", level, AppColors::info()), 5)}),
        BoxStyle{
            .color = AppColors::container(), .radius = 12, .padding = Insets::symmetric(8, 10)}));
  }
  return ui::card(ui::column(std::move(rows)), cardOptions);
}

// Only the list of blocks is inside the consumer; the app bar, the scroller and the refresh
// wrapper are put around it once per call. Watches go through the inner context c, which ties them
// to the list's own builder.
Gtk::Widget* ProfileScreen::buildPhone(ui::BuildContext& ctx) {
  auto* content = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const UserState& state = c.watch(userProvider);
    const AppConfigState& config = c.watch(appConfigProvider);
    const bool signedIn = state.user.has_value();
    // Read before the flag is set, so the first run alone gets true. That run counts even if the
    // user is still loading: the blocks that appear when the load ends come in without an
    // entrance.
    const bool animate = !entered_;
    entered_ = true;
    ui::Children children;
    // The order of the test matters: signedIn guards the access to the optional user.
    const bool banner = signedIn && !state.user->isEmailVerified;
    if (banner) {
      children.push_back(riseIn(verificationBanner(c), 0, animate));
      children.push_back(ui::gap(12));
    }
    // With a banner above it the card starts at 60, after the banner's 0; alone it takes the
    // banner's place at 0. The blocks further down keep fixed starts, 70 apart, from 210 to 420.
    children.push_back(riseIn(summaryCard(c), banner ? 60 : 0, animate));
    // While the admin state has no value yet it counts as false, so the section appears only once
    // a true has arrived.
    if (c.watch(isAdminProvider).value_or(false)) {
      children.push_back(ui::gap(16));
      children.push_back(profileMenuSection(
          "Admin", {{.label = "Admin Panel",
                     .subtitle = "Manage app content and users",
                     .icon = "shield",
                     .onTap = [] { AdminDashboardRoute().push(); },
                     .accentColor = kProfileAmber,
                     .trailing = ui::badge("ADMIN", {.color = kProfileAmber})}}));
    }
    children.push_back(ui::gap(16));
    children.push_back(
        riseIn(profileMenuSection("Account", {{.label = "Settings",
                                               .subtitle = "Theme, notifications, and privacy",
                                               .icon = "settings",
                                               .onTap = [] { SettingsRoute().push(); }}}),
               210, animate));
    // The number is copied into the tap handler, because the config reference belongs to this
    // build. A changed configuration rebuilds the list and with it the handler.
    const std::string whatsapp = supportWhatsAppNumber(config.config);
    Gtk::Widget* page = host();
    // openWhatsApp receives this as its way to report an error, and the page may have been closed
    // by then; mounted() is asked before the page is used as anchor.
    auto showError = [this, page](const std::string& message) {
      if (mounted()) SnackBarExtension::showErrorSnackBar(MessageAnchor(page), message);
    };
    children.push_back(ui::gap(16));
    children.push_back(riseIn(
        profileMenuSection("Support",
                           {{.label = "Contact Us",
                             .subtitle = "Get help on WhatsApp",
                             .icon = "message-circle",
                             .onTap = [whatsapp, showError] { openWhatsApp(whatsapp, showError); }},
                            {.label = "Share Feedback",
                             .subtitle = "Tell us what to fix or add",
                             .icon = "message-square-heart",
                             .onTap = [] { FeedbackRoute().push(); }},
                            {.label = "Terms And Conditions",
                             .subtitle = "Read service terms",
                             .icon = "file-text",
                             .onTap = [] { openLegalDocument(LegalDocument::terms); }},
                            {.label = "Privacy Policy",
                             .subtitle = "How your data is handled",
                             .icon = "lock",
                             .onTap = [] { openLegalDocument(LegalDocument::privacy); }},
                            {.label = "About Us",
                             .subtitle = "App information and company details",
                             .icon = "info",
                             .onTap = [] { AboutUsRoute().push(); }}}),
        280, animate));
    children.push_back(ui::gap(16));
    children.push_back(riseIn(socialLinksSection(), 350, animate));
    if (signedIn) {
      children.push_back(ui::gap(16));
      children.push_back(
          riseIn(profileMenuSection("Session", {{.label = "Sign out",
                                                 .subtitle = "Leave this device signed out",
                                                 .icon = "log-out",
                                                 .onTap =
                                                     [this] {
                                                       if (mounted()) confirmAndLogout(*host());
                                                     },
                                                 .accentColor = AppColors::loss()}}),
                 420, animate));
    }
    children.push_back(ui::gap(32));
    return ui::padding(ui::column(std::move(children)), Insets::symmetric(16, 12));
  });
  auto* scroller = ui::scroll(content);
  auto* list =
      ui::refreshable(scroller, [container = &ctx.container()](std::function<void()> done) {
        // The outcome is ignored and done is called for success and failure alike, since the
        // refresh indicator would otherwise keep waiting after a failed fetch. New user data
        // reaches the page through the watched provider.
        container->notifier(userProvider).fetchCurrentUser([done](Outcome<void>) { done(); });
      });
  list->set_vexpand(true);
  return ui::box(ui::column({customAppBar({.title = "Profile"}), ui::expanded(list)}),
                 BoxStyle{.color = AppColors::background()});
}

// Asks for the link and reports the outcome in a snack bar. A call made while a request is open
// returns at once, so there is at most one at a time from this page.
void ProfileScreen::sendVerificationEmail(ProviderContainer& container) {
  if (sendingVerification_) return;
  // The flag goes up before the request starts: if the answer came back within the call, the
  // callback would still lower it last.
  setState([&] { sendingVerification_ = true; });
  auto token = lifetime();
  Gtk::Widget* page = host();
  container.notifier(userProvider).sendEmailVerification([this, token, page](Outcome<void> result) {
    // The token is copied into the callback and must be asked first, since both this and page may
    // be gone when the answer arrives.
    if (!token.alive()) return;
    if (result.ok()) {
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(page),
                                             "Verification link sent to your email");
    } else {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(page),
                                           "Could not send the link. Please try again.");
    }
    // Reached after success and failure alike; a path that skipped it would leave the button
    // disabled with its spinner running.
    setState([&] { sendingVerification_ = false; });
  });
}

// Follows the same flag and token pattern as sendVerificationEmail, but has its own flag, so the
// two requests may overlap.
void ProfileScreen::refreshVerification(ProviderContainer& container) {
  if (checkingVerification_) return;
  setState([&] { checkingVerification_ = true; });
  auto token = lifetime();
  Gtk::Widget* page = host();
  ProviderContainer* c = &container;
  container.notifier(userProvider)
      .refreshEmailVerificationStatus([this, token, page, c](Outcome<void> result) {
        if (!token.alive()) return;
        if (result.ok()) {
          // A successful outcome says only that the check went through. Whether the email is
          // verified is read from the user state afterwards, and a missing user is reported as not
          // verified yet.
          const auto& user = c->read(userProvider).user;
          SnackBarExtension::showSuccessSnackBar(MessageAnchor(page),
                                                 user && user->isEmailVerified
                                                     ? "Email verified"
                                                     : "Not verified yet. Check your inbox.");
        } else {
          SnackBarExtension::showErrorSnackBar(MessageAnchor(page),
                                               "Could not check your email yet.");
        }
        setState([&] { checkingVerification_ = false; });
      });
}

// The callback captures the token and the page but not this, as it changes no state here. Closing
// the sheet without saving gives no message.
void ProfileScreen::openEditProfile(ProviderContainer& container, const UserModel& user) {
  auto token = lifetime();
  Gtk::Widget* page = host();
  showProfileEditSheet(host()->overlay(), container, user, [token, page](bool saved) {
    if (saved && token.alive())
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(page), "Profile updated");
  });
}

}  // namespace veltaro
