#include "app/features/auth/pages/auth_page.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>
#include <sigc++/adaptors/track_obj.h>

#include <chrono>
#include <utility>

#include "app/core/notifiers/user_notifier.h"
#include "app/core/services/remote_config_service.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/festive_decorations.h"
#include "app/features/auth/notifiers/login_notifier.h"
#include "app/features/auth/notifiers/o_auth_notifier.h"
#include "app/features/auth/utils/auth_validators.h"
#include "app/features/auth/utils/welcome_message.h"
#include "app/features/auth/widgets/add_email_sheet.h"
#include "app/features/auth/widgets/auth_navigation_util.h"

namespace veltaro {

namespace {

const Color kBrand = Color::hex(0x009E72);

std::int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The text entry inside a form field.
Gtk::Entry* entryOf(Gtk::Widget* widget) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(widget)) return entry;
  if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Entry* found = entryOf(child)) return found;
    }
  }
  return nullptr;
}

// Enter in `from` runs `action`.
void onEnter(const std::shared_ptr<CustomFormField>& from, std::function<void()> action) {
  if (Gtk::Entry* entry = entryOf(from->widget())) {
    entry->signal_activate().connect(std::move(action));
  }
}

void focusLater(const std::shared_ptr<CustomFormField>& field) {
  if (Gtk::Entry* entry = entryOf(field->widget())) {
    Glib::signal_idle().connect_once(sigc::track_obj([entry] { entry->grab_focus(); }, *entry));
  }
}

// The page's text transition: the new text fades in while rising from 6 % of its height below
// its place, the old one fades out the same way back.
Gtk::Widget* fadeSlide(const std::string& key, Gtk::Widget* child,
                       const std::shared_ptr<ui::SwitchMemory>& memory, int durationMs = 300,
                       Curve in = Curve::linear, Curve out = Curve::linear) {
  return ui::animatedSwitch(key, child,
                            {.durationMs = durationMs,
                             .inCurve = in,
                             .outCurve = out,
                             .slideFraction = 0.06,
                             .memory = memory});
}

Gtk::Widget* link(const std::string& label, std::function<void()> onTap, const std::string& name) {
  return ui::tap(ui::text(label, AppTextStyle().text14().semiBold().color(kBrand)),
                 std::move(onTap), {.name = name});
}

}  // namespace

Gtk::Widget* AuthPage::buildLogo(ui::BuildContext& ctx, int size) {
  return ui::consumer(ctx, [size](ui::BuildContext& c) -> Gtk::Widget* {
    const bool* festive = c.watch(dashainSeasonProvider).data();
    if (festive != nullptr && *festive) return festiveLogo(84, AppColors::background());
    return authLogo(size);
  });
}

void AuthPage::start(ui::BuildContext& ctx) {
  ensureListening(ctx);
}

// The listeners are in place from the first build on, so no state change is missed.
void AuthPage::ensureListening(ui::BuildContext& ctx) {
  if (container_ != nullptr) return;
  container_ = &ctx.container();
  listenTo(loginProvider, false, false);
  listenTo(signupProvider, true, false);
  listenTo(oAuthProvider(SocialAuthType::apple), false, true);
  listenTo(oAuthProvider(SocialAuthType::google), false, true);
  // The desktop reset panel reacts to the reset request; the phone sheet has its own listener.
  listeners_.push_back(container_->listen(forgotPasswordProvider, [this](const AuthState& s) {
    if (!mounted() || host() == nullptr || !host()->isDesktop()) return;
    if (s.isAuthenticated()) {
      setState([this] { resetPanel_ = false; });
      SnackBarExtension::showSuccessSnackBar(host(), "Reset link sent. Check your email.");
    } else if (s.isError()) {
      SnackBarExtension::showErrorSnackBar(host(), s.message());
    }
  }));
}

void AuthPage::listenTo(const ProviderBase& provider, bool isNewUser, bool social) {
  auto react = [this, isNewUser, social](const AuthState& state) {
    // Acted on after the current turn: going home replaces this page.
    postToMainLoop(lifetime(), [this, state, isNewUser, social] {
      ui::PageHost* h = host();
      if (h == nullptr) return;
      auto user = container_->read(userProvider).user;
      const bool fresh = social ? isFreshlyCreated(user, nowMicros()) : isNewUser;
      std::function<void()> follow;
      if (social) follow = [h] { maybePromptForEmail(*h); };
      AuthNavigationUtil::onLoginSuccess(*h, state, fresh, user, follow);
    });
  };
  const auto& typed = static_cast<const ValueProvider<AuthState>&>(provider);
  listeners_.push_back(container_->listen(typed, react));
}

void AuthPage::dispose() {
  listeners_.clear();
}

void AuthPage::submit() {
  if (!form_.validate()) return;
  if (mode_ == AuthMode::login) {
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
      ui::text(action, AppTextStyle().text14().semiBold().color(kBrand)),
  }));
  const AuthMode other = login ? AuthMode::signup : AuthMode::login;
  return ui::tap(fadeSlide(question + action, line, motion.prompt),
                 [this, other] { onModeChanged(other); }, {.name = "auth-switch"});
}

std::vector<std::shared_ptr<CustomFormField>> AuthPage::buildFields() {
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

Gtk::Widget* AuthPage::buildPrimaryButton(ui::BuildContext& ctx, int height) {
  const bool login = mode_ == AuthMode::login;
  // A region may be rebuilt once more after its page is gone: it then shows nothing.
  return ui::consumer(ctx, [this, alive = lifetime(), login, height](ui::BuildContext& c) {
    if (!alive.alive()) return ui::gap(0);
    const bool loading =
        login ? c.watch(loginProvider).isLoading() : c.watch(signupProvider).isLoading();
    return customButton({.label = login ? "Login" : "Create Account",
                         .onPressed = [this] { submit(); },
                         .height = height,
                         .labelStyle = AppTextStyle().text16().semiBold().white(),
                         .color = kBrand,
                         .radius = 12,
                         .loading = loading,
                         .name = "auth-submit"});
  });
}

Gtk::Widget* AuthPage::buildPhone(ui::BuildContext& ctx) {
  ensureListening(ctx);
  Motion& motion = phoneMotion_;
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
  for (const auto& field : buildFields()) {
    group.push_back(field->widget());
    group.push_back(ui::gap(14));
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
  children.push_back(buildPrimaryButton(ctx, 48));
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
  const bool dark = AppColors::isDark();
  auto* card = ui::card(panels, {.radius = 22,
                                 .color = dark ? AppColors::surface() : Color::hex(0xFFFFFF),
                                 .padding = Insets::only(32, 36, 28, 36),
                                 .border = Border{1, AppColors::border()},
                                 .shadows = {Shadow{Color::argb(0x22000000), 0, 12, 32, 0}}});
  auto* centred = ui::center(ui::padding(ui::sized(card, 440, -1), Insets::all(24)));
  return ui::card(ui::scroll(centred),
                  {.radius = 0,
                   .color = AppColors::background(),
                   .padding = Insets::all(0),
                   .gradient = Gradient{{AppColors::background().mix(kBrand, dark ? 0.16 : 0.10),
                                         AppColors::background(), AppColors::background()},
                                        180}});
}

Gtk::Widget* AuthPage::buildDeskSignIn(ui::BuildContext& ctx) {
  ui::Children children = {
      buildLogo(ctx, 64),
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
  auto fields = buildFields();
  const bool login = mode_ == AuthMode::login;
  // The field list takes its new height gradually when fields come or go.
  ui::Children list;
  // Enter moves to the next field; on the last one it submits.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    list.push_back(fields[i]->widget());
    list.push_back(ui::gap(14));
    if (i + 1 < fields.size() && !(login && i == fields.size() - 1)) {
      auto next = fields[i + 1];
      onEnter(fields[i], [next] {
        if (Gtk::Entry* e = entryOf(next->widget())) e->grab_focus();
      });
    } else {
      onEnter(fields[i], [this] { submit(); });
    }
  }
  focusLater(fields[login ? 0 : 1]);
  if (login) {
    list.push_back(ui::align(link(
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
  children.push_back(buildPrimaryButton(ctx, 46));
  children.push_back(ui::gap(18));
  children.push_back(authDivider("OR"));
  children.push_back(ui::gap(18));
  children.push_back(ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
    const bool loading = c.watch(oAuthProvider(SocialAuthType::google)).isLoading();
    c.watch(oAuthProvider(SocialAuthType::apple));  // kept alive while the view shows
    ProviderContainer* container = &c.container();
    return customButton(
        {.label = "Continue with Google",
         .onPressed =
             [container] {
               container->notifier(oAuthProvider(SocialAuthType::google)).signInWithOAuth();
             },
         .height = 46,
         .labelStyle = AppTextStyle().text14().semiBold().textPrimary(),
         .color = AppColors::isDark() ? Color::argb(0x0AFFFFFF) : Color::hex(0xFFFFFF),
         .radius = 12,
         .loading = loading,
         .name = "desk-google"});
  }));
  children.push_back(ui::gap(20));
  children.push_back(buildSwitchPrompt(deskMotion_));
  return ui::column(children);
}

Gtk::Widget* AuthPage::buildDeskReset(ui::BuildContext& ctx) {
  resetForm_ = AppForm();
  auto field = CustomFormField::create({
      .label = "Email",
      .hint = "Enter your email",
      .controller = email_,
      .validators = {[](const std::string& t) { return AuthValidators::email(t); }},
      .type = CustomFieldType::email,
      .prefixIcon = ui::icon("mail", 18, AppColors::textTertiary()),
      .name = "desk-reset-email",
  });
  resetForm_.add(field);
  onEnter(field, [this] { sendReset(); });
  focusLater(field);
  auto* button = ui::consumer(ctx, [this, alive = lifetime()](ui::BuildContext& c) {
    if (!alive.alive()) return ui::gap(0);
    return customButton({.label = "Send Reset Link",
                         .onPressed = [this] { sendReset(); },
                         .height = 46,
                         .labelStyle = AppTextStyle().text16().semiBold().white(),
                         .color = kBrand,
                         .radius = 12,
                         .loading = c.watch(forgotPasswordProvider).isLoading(),
                         .name = "desk-send-reset"});
  });
  return ui::column({
      buildLogo(ctx, 64),
      ui::gap(20),
      ui::text("Reset Password", AppTextStyle().text24().bold().textPrimary(),
               {.align = ui::TextAlign::center}),
      ui::gap(20),
      field->widget(),
      ui::gap(20),
      button,
      ui::gap(16),
      ui::center(link(
          "Back to Login", [this] { setState([this] { resetPanel_ = false; }); },
          "desk-back-to-login")),
  });
}

void AuthPage::openReset() {
  setState([this] { resetPanel_ = true; });
}

void AuthPage::sendReset() {
  if (!resetForm_.validate()) return;
  container_->notifier(forgotPasswordProvider).sendPasswordResetEmail(trimmed(email_->text()));
}

}  // namespace veltaro
