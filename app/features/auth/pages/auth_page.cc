/*
 * Builds the combined login and sign-up page in a phone and a desktop layout, the latter with a
 * reset panel that can take the place of the form. mode_ and resetPanel_ decide what a build
 * shows, and the text controllers outlive the builds, so typed text carries over between modes,
 * panels and layouts. submit validates the fields of the layout last built and calls the login or
 * sign-up holder. Results do not return to submit: they arrive at the listeners set up by
 * ensureListening, which must run before container_ is used.
 */
#include "app/features/auth/pages/auth_page.h"
#include "app/core/layout/screen_layout.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/core/gen/assets.h"
#include "app/core/notifiers/user_notifier.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/features/auth/notifiers/login_notifier.h"
#include "app/features/auth/notifiers/o_auth_notifier.h"
#include "app/features/auth/utils/auth_validators.h"
#include "app/features/auth/utils/welcome_message.h"
#include "app/features/auth/widgets/add_email_sheet.h"
#include "app/features/auth/widgets/auth_navigation_util.h"
#include "app/features/auth/widgets/desk_auth_field.h"

namespace veltaro {

namespace {

std::int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The text entry inside a form field.
Gtk::Entry* entryOf(Gtk::Widget* widget) {
  // The widget itself is tried first, then its children depth first, so with several entries the
  // first in child order wins. Null means that there is none, or that the widget was null, as
  // dynamic_cast of null gives null.
  if (auto* entry = dynamic_cast<Gtk::Entry*>(widget)) return entry;
  if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Entry* found = entryOf(child)) return found;
    }
  }
  return nullptr;
}

// Enter in `entry` runs `action`.
void onEnter(Gtk::Entry* entry, std::function<void()> action) {
  // A missing entry is passed over, so the result of entryOf can be given unchecked. connect adds
  // a handler and replaces none, so each freshly built entry should get one call.
  if (entry != nullptr) entry->signal_activate().connect(std::move(action));
}

// Puts the caret in `entry` once the loop is idle, unless a person has meanwhile put it in
// another field: on a busy loop the idle turn can come after their click, and the rest of what
// they type must not move to this field.
void focusLater(Gtk::Entry* entry) {
  if (entry == nullptr) return;
  // track_obj ties the callback to the entry: if a rebuild destroys it before the idle turn, the
  // connection is dropped and the dead pointer is never touched.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [entry] {
        // While the entry is in no window, get_toplevel gives the topmost widget it has, the cast
        // fails and the focus counts as empty.
        auto* window = dynamic_cast<Gtk::Window*>(entry->get_toplevel());
        Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
        // Only a different Entry that holds the focus stops this; a focused button, or no focus at
        // all, lets the caret move.
        if (focus != nullptr && focus != entry && dynamic_cast<Gtk::Entry*>(focus) != nullptr) {
          return;
        }
        entry->grab_focus();
      },
      *entry));
}

// Lets go of the keyboard focus of the window `inside` is in.
void dropFocus(Gtk::Widget* inside) {
  if (inside == nullptr) return;
  // The focus is cleared for the whole window, so any widget inside it will do as a handle.
  if (auto* window = dynamic_cast<Gtk::Window*>(inside->get_toplevel())) window->unset_focus();
}

// The page's text transition: the new text fades in while rising from 6 % of its height below
// its place, the old one fades out the same way back.
Gtk::Widget* fadeSlide(const std::string& key, Gtk::Widget* child,
                       const std::shared_ptr<ui::SwitchMemory>& memory, int durationMs = 300,
                       Curve in = Curve::linear, Curve out = Curve::linear) {
  // key names what is shown and memory carries the switch from one build to the next, so callers
  // pass the same memory for the same place and change the key only when the content should
  // animate.
  return ui::animatedSwitch(key, child,
                            {.durationMs = durationMs,
                             .inCurve = in,
                             .outCurve = out,
                             .slideFraction = 0.06,
                             .memory = memory});
}

// The desktop view's buttons: 46 high, radius 12, a white veil on hover (black while pressed);
// `primary` in brand green, `plain` on white (a faint white on dark) with a one-pixel border.
// While loading a small spinner in the text colour replaces the content (give no `leading`
// then) and taps are ignored.
enum class DeskButtonStyle { primary, plain };

Gtk::Widget* deskButton(const std::string& label, std::function<void()> onTap, bool loading,
                        DeskButtonStyle style, const std::string& name,
                        Gtk::Widget* leading = nullptr) {
  const DeskPalette& p = DeskPalette::of();
  const bool primary = style == DeskButtonStyle::primary;
  const Color text = primary ? Color::hex(0xFFFFFF) : p.text;
  Gtk::Widget* content;
  if (loading) {
    auto* spinner = ui::spinner(16, text, 2.0);
    content = spinner;
  } else {
    ui::Children row;
    if (leading != nullptr) {
      row.push_back(leading);
      row.push_back(ui::gap(8));
    }
    row.push_back(ui::text(label, DeskText::body(p).semiBold().color(text), {.maxLines = 1}));
    content = ui::row(std::move(row), {.main = ui::MainAxis::center});
  }
  content->set_halign(Gtk::ALIGN_CENTER);
  content->set_valign(Gtk::ALIGN_CENTER);
  BoxStyle box{.radius = 12};
  std::optional<Color> hover;
  if (primary) {
    box.color = kBrandGreen;
    hover = Color::hex(0xFFFFFF).withOpacityFactor(0.08);
  } else {
    box.color = p.isDark ? Color::hex(0xFFFFFF).withOpacityFactor(0.04) : Color::hex(0xFFFFFF);
    box.border = Border{1, p.isDark ? p.borderStrong : p.border};
    hover = p.isDark ? Color::hex(0xFFFFFF).withOpacityFactor(0.05)
                     : Color::hex(0x000000).withOpacityFactor(0.04);
  }
  // While loading, the handler is emptied and the button disabled; a disabledOpacity of 1.0 keeps
  // it at full strength, so the spinner alone shows the wait.
  auto* button = ui::tap(
      content, loading ? std::function<void()>{} : std::move(onTap),
      {.style = InteractiveStyle{.box = box,
                                 .hoverOverlay = hover,
                                 .pressedOverlay = Color::hex(0x000000).withOpacityFactor(0.10),
                                 .disabledOpacity = 1.0},
       .enabled = !loading,
       .name = name});
  button->set_size_request(-1, 46);
  return button;
}

// The palette's canvas with a soft brand glow a little above the middle.
class DeskAuthBackdrop : public Gtk::Box {
 public:
  explicit DeskAuthBackdrop(Gtk::Widget* child) {
    // child must not be null: it is dereferenced here. It fills the whole box, so the glow shows
    // only where the child paints nothing.
    pack_start(*child, true, true);
    show();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const DeskPalette& p = DeskPalette::of();
    const double w = get_allocated_width(), h = get_allocated_height();
    paint::setColor(cr, p.canvas);
    cr->paint();
    // The glow's centre lies at 0.225 of the height. In an area of 1000 by 800 it is at (500, 180)
    // with a radius of 0.9 * 800 = 720.
    const double cx = w / 2, cy = h / 2 * (1 - 0.55), radius = 0.9 * std::min(w, h);
    auto glow = Cairo::RadialGradient::create(cx, cy, 0, cx, cy, radius);
    const Color c = kBrandGreen;
    glow->add_color_stop_rgba(0, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                              p.isDark ? 0.16 : 0.10);
    // The outer stop repeats the brand colour at zero alpha, so the glow thins out without
    // shifting in tone; outside the radius the canvas stays as painted.
    glow->add_color_stop_rgba(1, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, 0);
    cr->set_source(glow);
    cr->paint();
    // The base class draws the child and has to come last, or the canvas would cover it.
    return Gtk::Box::on_draw(cr);
  }
};

Gtk::Widget* link(const std::string& label, std::function<void()> onTap, const std::string& name) {
  return ui::tap(ui::text(label, AppTextStyle().text14().semiBold().color(kBrandGreen)),
                 std::move(onTap), {.name = name});
}

// The desktop view's links: brand green on dark, a deeper green on light.
Gtk::Widget* deskLink(const std::string& label, std::function<void()> onTap,
                      const std::string& name) {
  const DeskPalette& p = DeskPalette::of();
  return ui::tap(ui::text(label, DeskText::body(p).semiBold().color(p.deepBrandGreen())),
                 std::move(onTap), {.name = name});
}

}  // namespace

Gtk::Widget* AuthPage::buildLogo(ui::BuildContext& ctx, int size) {
  return ui::consumer(ctx, [size](ui::BuildContext& c) -> Gtk::Widget* {
    // data() can be null, as while the season is still unknown, and null counts as not festive, so
    // the plain logo stands until a value arrives and the region redraws. The festive logo has its
    // own size and takes no notice of the size argument.
    const bool* festive = c.watch(dashainSeasonProvider).data();
    if (festive != nullptr && *festive) return festiveLogo(scaled(84), AppColors::background());
    return authLogo(size);
  });
}

void AuthPage::start(ui::BuildContext& ctx) {
  ensureListening(ctx);
}

// The listeners are in place from the first build on, so no state change is missed.
void AuthPage::ensureListening(ui::BuildContext& ctx) {
  // container_ doubles as the mark that the listeners exist. start and both layouts call this,
  // whichever comes first does the work, and it stays set after dispose, so a late build does not
  // subscribe again.
  if (container_ != nullptr) return;
  container_ = &ctx.container();
  // The flags are isNewUser and social. Only sign-up is known to make a new user; for the two
  // social holders the first flag is ignored.
  listenTo(loginProvider, false, false);
  listenTo(signupProvider, true, false);
  listenTo(oAuthProvider(SocialAuthType::apple), false, true);
  listenTo(oAuthProvider(SocialAuthType::google), false, true);
  // The desktop reset panel reacts to the reset request; the phone sheet has its own listener.
  listeners_.push_back(container_->listen(forgotPasswordProvider, [this](const AuthState& s) {
    if (!mounted() || host() == nullptr || !host()->isDesktop()) return;
    // Authenticated here stands for a sent reset e-mail, as with ForgotPasswordNotifier; nobody
    // has been signed in, so the panel closes and no navigation follows.
    if (s.isAuthenticated()) {
      setState([this] { resetPanel_ = false; });
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(host()),
                                             "Reset link sent. Check your email.");
    } else if (s.isError()) {
      SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), s.message());
    }
  }));
}

void AuthPage::listenTo(const ProviderBase& provider, bool isNewUser, bool social) {
  auto react = [this, isNewUser, social](const AuthState& state) {
    // Acted on after the current turn: going home replaces this page.
    postToMainLoop(lifetime(), [this, state, isNewUser, social] {
      ui::PageHost* h = host();
      if (h == nullptr) return;
      // Read at this late point, so it holds the user that OAuthNotifier stores before it turns
      // authenticated.
      auto user = container_->read(userProvider).user;
      // A social sign-in does not say whether the user is new or returning, so this is judged from
      // the user record and the present time.
      const bool fresh = social ? isFreshlyCreated(user, nowMicros()) : isNewUser;
      std::function<void()> follow;
      if (social) follow = [h] { maybePromptForEmail(*h); };
      // States of every kind pass through here, loading and errors included, not only successes.
      AuthNavigationUtil::onLoginSuccess(*h, state, fresh, user, follow);
    });
  };
  // The cast is not checked at run time, so provider must hold an AuthState; the four calls in
  // ensureListening meet this.
  const auto& typed = static_cast<const ValueProvider<AuthState>&>(provider);
  listeners_.push_back(container_->listen(typed, react));
}

void AuthPage::dispose() {
  // Dropping the subscriptions ends the callbacks into this page, which capture it by raw pointer.
  listeners_.clear();
}

void AuthPage::submit() {
  // deskShown_ is set by the last build and selects the fields that are really on screen; checking
  // the other layout's set would pass or fail on fields nobody sees.
  if (!(deskShown_ ? validateDeskAuthFields(deskFields_) : form_.validate())) return;
  if (mode_ == AuthMode::login) {
    // Email and name lose their surrounding blanks, but the password is sent as typed, since a
    // blank can be part of it.
    container_->notifier(loginProvider).login(trimmed(email_->text()), password_->text());
  } else {
    container_->notifier(signupProvider)
        .signup(trimmed(email_->text()), trimmed(name_->text()), password_->text());
  }
}

void AuthPage::onModeChanged(AuthMode mode) {
  if (mode == mode_) return;
  setState([this, mode] { mode_ = mode; });
}

Gtk::Widget* AuthPage::buildHeader(Motion& motion) {
  const bool login = mode_ == AuthMode::login;
  const std::string title = login ? "Welcome Back" : "Create Account";
  const std::string subtitle =
      login ? "Login to continue using Veltaro" : "Sign up to get started with Veltaro";
  // Each text is its own key, so it animates exactly when the mode changes its wording; title and
  // subtitle have separate memories because they switch as two places.
  return ui::column({
      fadeSlide(title,
                ui::text(title, AppTextStyle().text24().bold().textPrimary(),
                         {.align = ui::TextAlign::center}),
                motion.title),
      ui::gap(6),
      fadeSlide(subtitle,
                ui::text(subtitle, AppTextStyle::text14Regular().textSecondary(),
                         {.align = ui::TextAlign::center}),
                motion.subtitle),
  });
}

Gtk::Widget* AuthPage::buildSwitchPrompt(Motion& motion) {
  const bool login = mode_ == AuthMode::login;
  const std::string question = login ? "Don't have an account? " : "Already have an account? ";
  const std::string action = login ? "Sign Up" : "Login";
  auto* line = ui::center(ui::row({
      ui::text(question, AppTextStyle::text14Regular().textSecondary()),
      ui::text(action, AppTextStyle().text14().semiBold().color(kBrandGreen)),
  }));
  const AuthMode other = login ? AuthMode::signup : AuthMode::login;
  return ui::tap(fadeSlide(question + action, line, motion.prompt),
                 [this, other] { onModeChanged(other); }, {.name = "auth-switch"});
}

std::vector<std::shared_ptr<CustomFormField>> AuthPage::buildFields() {
  // The form is emptied first: login and sign-up have different fields, and a leftover Confirm
  // Password would still be validated in login mode.
  form_ = AppForm();
  std::vector<std::shared_ptr<CustomFormField>> fields;
  const bool login = mode_ == AuthMode::login;
  auto add = [&](CustomFormFieldOptions options) {
    auto field = CustomFormField::create(std::move(options));
    form_.add(field);
    fields.push_back(field);
  };
  auto iconOf = [](const char* name) { return ui::icon(name, 18, AppColors::textTertiary()); };
  if (!login) {
    add({.label = "Full Name",
         .hint = "Enter your full name",
         .controller = name_,
         .validators = {[](const std::string& t) { return AuthValidators::name(t); }},
         .prefixIcon = iconOf("user"),
         .name = "desk-name"});
  }
  add({.label = "Email",
       .hint = "Enter your email",
       .controller = email_,
       .validators = {[](const std::string& t) { return AuthValidators::email(t); }},
       .type = CustomFieldType::email,
       .prefixIcon = iconOf("mail"),
       .name = "desk-email"});
  add({.label = "Password",
       .hint = login ? "Enter your password" : "Create a password",
       .controller = password_,
       .validators = {[](const std::string& t) { return AuthValidators::password(t); }},
       .type = CustomFieldType::password,
       .prefixIcon = iconOf("lock"),
       .name = "desk-password"});
  if (!login) {
    // The validator shares the password controller and reads its text when it runs, so a later
    // edit of the password is taken into account.
    auto password = password_;
    add({.label = "Confirm Password",
         .hint = "Confirm your password",
         .controller = confirm_,
         .validators = {[password](const std::string& t) {
           return AuthValidators::confirmPassword(t, password->text());
         }},
         .type = CustomFieldType::password,
         .prefixIcon = iconOf("lock"),
         .name = "desk-confirm"});
  }
  return fields;
}

std::vector<std::shared_ptr<DeskAuthField>> AuthPage::buildDeskFields() {
  std::vector<std::shared_ptr<DeskAuthField>> fields;
  const bool login = mode_ == AuthMode::login;
  auto add = [&](DeskAuthFieldOptions options) {
    fields.push_back(DeskAuthField::create(std::move(options)));
  };
  // The order matters to buildDeskSignIn: without the name Email is field 0, with it field 1, and
  // the last field is the one whose Enter submits.
  if (!login) {
    add({.controller = name_,
         .label = "Full Name",
         .hint = "Enter your full name",
         .icon = "user",
         .validator = [](const std::string& t) { return AuthValidators::name(t); },
         .name = "desk-name"});
  }
  add({.controller = email_,
       .label = "Email",
       .hint = "Enter your email",
       .icon = "mail",
       .email = true,
       .validator = [](const std::string& t) { return AuthValidators::email(t); },
       .name = "desk-email"});
  add({.controller = password_,
       .label = "Password",
       .hint = login ? "Enter your password" : "Create a password",
       .icon = "lock",
       .obscured = true,
       .validator = [](const std::string& t) { return AuthValidators::password(t); },
       .name = "desk-password"});
  if (!login) {
    auto password = password_;
    add({.controller = confirm_,
         .label = "Confirm Password",
         .hint = "Confirm your password",
         .icon = "lock",
         .obscured = true,
         .validator =
             [password](const std::string& t) {
               return AuthValidators::confirmPassword(t, password->text());
             },
         .name = "desk-confirm"});
  }
  // Only weak references are kept for submit and openReset, so the page does not hold the fields
  // of a replaced view alive. The list is replaced as a whole and keeps the order on screen.
  deskFields_.assign(fields.begin(), fields.end());
  return fields;
}

Gtk::Widget* AuthPage::buildPrimaryButton(ui::BuildContext& ctx, bool desk) {
  const bool login = mode_ == AuthMode::login;
  // A region may be rebuilt once more after its page is gone: it then shows nothing.
  return ui::consumer(ctx, [this, alive = lifetime(), login, desk](ui::BuildContext& c) {
    if (!alive.alive()) return ui::gap(0);
    // Only the holder of the current mode is watched, so a login under way does not put the
    // sign-up button into loading.
    const bool loading =
        login ? c.watch(loginProvider).isLoading() : c.watch(signupProvider).isLoading();
    const std::string label = login ? "Login" : "Create Account";
    if (desk) {
      return deskButton(
          label, [this] { submit(); }, loading, DeskButtonStyle::primary, "auth-submit");
    }
    return customButton({.label = label,
                         .onPressed = [this] { submit(); },
                         .height = 48,
                         .width = kFullWidth,
                         .labelStyle = AppTextStyle().text16().semiBold().white(),
                         .color = kBrandGreen,
                         .radius = 12,
                         .loading = loading,
                         .name = "auth-submit"});
  });
}

Gtk::Widget* AuthPage::buildPhone(ui::BuildContext& ctx) {
  ensureListening(ctx);
  deskShown_ = false;
  Motion& motion = phoneMotion_;
  // std::exchange hands the toggle the mode of the previous build and stores the current one:
  // after a change from login to sign-up it gets login as its starting side, and at the next build
  // without a change it gets sign-up, so start and end are the same.
  ui::Children children = {
      buildLogo(ctx, 70),
      ui::gap(24),
      buildHeader(motion),
      ui::gap(24),
      authSegmentedToggle(
          mode_, [this](AuthMode m) { onModeChanged(m); }, std::exchange(toggleShown_, mode_)),
      ui::gap(20),
  };
  // The field group of the mode: the groups cross-fade while the space they take follows.
  ui::Children group;
  const auto formFields = buildFields();
  for (std::size_t i = 0; i < formFields.size(); ++i) {
    group.push_back(formFields[i]->widget());
    group.push_back(ui::gap(14));
    // Enter moves to the next field; on the last one it submits nothing.
    if (i + 1 < formFields.size()) {
      // The next entry is looked up now, while its field is at hand; the pointer may be null,
      // which the handler checks.
      Gtk::Entry* next = entryOf(formFields[i + 1]->widget());
      onEnter(entryOf(formFields[i]->widget()), [next] {
        if (next != nullptr) next->grab_focus();
      });
    }
  }
  const bool login = mode_ == AuthMode::login;
  if (login) {
    group.push_back(ui::align(link(
                                  "Forgot Password?",
                                  [this] {
                                    if (host() != nullptr) {
                                      showForgotPasswordSheet(*host(), trimmed(email_->text()));
                                    }
                                  },
                                  "auth-forgot"),
                              ui::Alignment::centerRight));
    group.push_back(ui::gap(8));
  }
  // The height takes 350 ms and the cross-fade 320, so the space settles just after the fields
  // have switched. The two keep separate memories.
  auto* fields =
      ui::animatedSize(fadeSlide(login ? "login_fields" : "signup_fields", ui::column(group),
                                 motion.fields, 320, Curve::easeOutCubic, Curve::easeIn),
                       {.durationMs = 350,
                        .curve = Curve::easeOutCubic,
                        .align = ui::AnimatedSizeOptions::Align::top,
                        .memory = motion.fieldsSize});
  fields->set_name("auth-fields");
  children.push_back(fields);
  children.push_back(ui::gap(12));
  children.push_back(buildPrimaryButton(ctx, false));
  children.push_back(ui::gap(20));
  children.push_back(authDivider("OR"));
  children.push_back(ui::gap(20));
  children.push_back(socialAuthButtons(ctx));
  children.push_back(ui::gap(24));
  children.push_back(buildSwitchPrompt(motion));
  auto* body = ui::padding(ui::column(children), Insets::symmetric(24, 32));
  return ui::card(ui::scroll(ui::align(body, ui::Alignment::center)),
                  {.radius = 0, .color = AppColors::background(), .padding = Insets::all(0)});
}

Gtk::Widget* AuthPage::buildDesktop(ui::BuildContext& ctx) {
  ensureListening(ctx);
  deskShown_ = true;
  Gtk::Widget* panel = resetPanel_ ? buildDeskReset(ctx) : buildDeskSignIn(ctx);
  // The sign-in and reset panels cross-fade; the card grows or shrinks between their heights.
  // Both panels stay at the card's top, so the outgoing one does not jump when the move starts.
  // A mode change moves only the field list inside; the card follows it frame by frame.
  const bool panelChanged = std::exchange(panelShown_, resetPanel_) != resetPanel_;
  auto* panels = ui::animatedSize(fadeSlide(resetPanel_ ? "reset" : "sign_in", panel,
                                            deskMotion_.panel, 220, Curve::easeOutCubic),
                                  {.durationMs = panelChanged ? 220 : 0,
                                   .align = ui::AnimatedSizeOptions::Align::top,
                                   .memory = deskMotion_.cardSize});
  panels->set_name("auth-card");
  const DeskPalette& palette = DeskPalette::of();
  auto* card = ui::card(panels, {.radius = 22,
                                 .color = palette.isDark ? palette.surface : Color::hex(0xFFFFFF),
                                 .padding = Insets::only(32, 36, 28, 36),
                                 .border = Border{1, palette.border},
                                 .shadows = {Shadow{Color::argb(0x22000000), 0, 12, 32, 0}}});
  // The card asks for a width of 440 with its height left free; the scroll around it takes over
  // when the window is lower than the card.
  auto* centred = ui::center(ui::padding(ui::sized(card, 440, -1), Insets::all(24)));
  return Gtk::make_managed<DeskAuthBackdrop>(ui::scroll(centred));
}

Gtk::Widget* AuthPage::buildDeskSignIn(ui::BuildContext& ctx) {
  ui::Children children = {
      buildLogo(ctx, 70),
      ui::gap(20),
      buildHeader(deskMotion_),
      ui::gap(20),
      authSegmentedToggle(
          mode_,
          [this](AuthMode m) {
            resetPanel_ = false;
            onModeChanged(m);
          },
          std::exchange(toggleShown_, mode_)),
      ui::gap(20),
  };
  const bool login = mode_ == AuthMode::login;
  auto fields = buildDeskFields();
  // The field list takes its new height gradually when fields come or go.
  ui::Children list;
  // Enter moves to the next field; on the last one it submits.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    list.push_back(fields[i]->widget());
    // The "Forgot Password?" link stands 10 below the password field.
    list.push_back(ui::gap(login && i + 1 == fields.size() ? 10 : 14));
    // Login has two fields, so Enter in field 0 moves on and in field 1 submits; sign-up has four
    // and submits from field 3.
    if (i + 1 < fields.size()) {
      Gtk::Entry* next = fields[i + 1]->entry();
      onEnter(fields[i]->entry(), [next] { next->grab_focus(); });
    } else {
      onEnter(fields[i]->entry(), [this] { submit(); });
    }
  }
  // Index 0 in login and 1 in sign-up are both the Email field, so the caret starts there in
  // either mode.
  focusLater(fields[login ? 0 : 1]->entry());
  if (login) {
    list.push_back(ui::align(deskLink(
                                 "Forgot Password?", [this] { openReset(); }, "desk-forgot"),
                             ui::Alignment::centerRight));
    list.push_back(ui::gap(10));
  }
  auto* fieldList =
      ui::animatedSize(ui::column(list), {.durationMs = 220,
                                          .align = ui::AnimatedSizeOptions::Align::top,
                                          .memory = deskMotion_.fieldsSize});
  fieldList->set_name("auth-fields");
  children.push_back(fieldList);
  children.push_back(ui::gap(8));
  children.push_back(buildPrimaryButton(ctx, true));
  children.push_back(ui::gap(18));
  children.push_back(authDivider("OR"));
  children.push_back(ui::gap(18));
  children.push_back(ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const bool loading = c.watch(oAuthProvider(SocialAuthType::google)).isLoading();
    c.watch(oAuthProvider(SocialAuthType::apple));  // kept alive while the view shows
    // The tap handler outlives this build, so it keeps the container and not c. It does not use
    // the page, hence no lifetime check like the one in the primary button.
    ProviderContainer* container = &c.container();
    return deskButton(
        "Continue with Google",
        [container] {
          container->notifier(oAuthProvider(SocialAuthType::google)).signInWithOAuth();
        },
        loading, DeskButtonStyle::plain, "desk-google",
        loading ? nullptr : Assets::images.google.image({.width = 18, .height = 18}));
  }));
  children.push_back(ui::gap(20));
  children.push_back(buildSwitchPrompt(deskMotion_));
  return ui::column(children);
}

Gtk::Widget* AuthPage::buildDeskReset(ui::BuildContext& ctx) {
  // The field works on the same controller as sign-in, so an address typed there is already filled
  // in, and one typed here remains after going back.
  auto field = DeskAuthField::create({
      .controller = email_,
      .label = "Email",
      .hint = "Enter your email",
      .icon = "mail",
      .email = true,
      .validator = [](const std::string& t) { return AuthValidators::email(t); },
      .name = "desk-reset-email",
  });
  resetField_ = field;
  onEnter(field->entry(), [this] { sendReset(); });
  focusLater(field->entry());
  auto* button = ui::consumer(ctx, [this, alive = lifetime()](ui::BuildContext& c) {
    if (!alive.alive()) return ui::gap(0);
    return deskButton(
        "Send Reset Link", [this] { sendReset(); }, c.watch(forgotPasswordProvider).isLoading(),
        DeskButtonStyle::primary, "desk-send-reset");
  });
  return ui::column({
      buildLogo(ctx, 70),
      ui::gap(20),
      ui::text("Reset Password", AppTextStyle().text24().bold().textPrimary(),
               {.align = ui::TextAlign::center}),
      ui::gap(20),
      field->widget(),
      ui::gap(20),
      button,
      ui::gap(16),
      ui::center(deskLink(
          "Back to Login", [this] { setState([this] { resetPanel_ = false; }); },
          "desk-back-to-login")),
  });
}

void AuthPage::openReset() {
  if (!deskFields_.empty()) {
    // Any field reaches the window, so the first one serves. If the old entry kept the focus,
    // focusLater would find another Entry focused and leave the caret there instead of moving it
    // to the reset field.
    if (auto field = deskFields_.front().lock()) dropFocus(field->entry());
  }
  setState([this] { resetPanel_ = true; });
}

void AuthPage::sendReset() {
  if (!validateDeskAuthFields({resetField_})) return;
  if (auto field = resetField_.lock()) dropFocus(field->entry());
  // The outcome comes back through the forgot-password listener in ensureListening, which closes
  // the panel or shows the error.
  container_->notifier(forgotPasswordProvider).sendPasswordResetEmail(trimmed(email_->text()));
}

}  // namespace veltaro
