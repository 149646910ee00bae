/*
 * Runs the sign-out flow over a page host: an optional question, a cover over the window, the
 * sign-out itself and its result. confirmAndLogout() starts `run` at once or from the dialog's
 * answer; `run` shows the cover and hands performLogout() a callback that navigates or reports the
 * failure, hides the cover and calls `done`. The cover widget is created by the dialog layer, so
 * it is reached through a shared slot that is null whenever the widget does not exist.
 */
#include "app/features/auth/widgets/logout_overlay.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/core/layout/screen_layout.h"
#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/style_registry.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/utils/logout_flow.h"

namespace veltaro {

namespace {

Gtk::Widget* textButton(const std::string& label, const AppTextStyle& style,
                        std::function<void()> onTap, const std::string& name) {
  return ui::tap(ui::padding(ui::text(label, style), Insets::symmetric(14, 10)), std::move(onTap),
                 {.name = name});
}

// "Sign out?" with "Stay" (false) and "Sign out" (true); a dismissal gives no answer.
void showLogoutConfirmDialog(ui::PageHost& host, std::function<void(bool)> answer) {
  ui::DialogOptions options;
  options.surface = false;
  options.barrierLabel = "Sign out?";
  options.followTheme = true;
  options.onClosed = [answer](std::any result) {
    // An empty result counts as false, the same as "Stay". The buttons must close with a bool,
    // since any_cast throws on another type.
    answer(result.has_value() && std::any_cast<bool>(result));
  };
  host.overlay().showDialog(
      [](ui::ModalRef ref) -> Gtk::Widget* {
        return ui::card(ui::column({
                            ui::text("Sign out?", AppTextStyle::text18SemiBold().textPrimary()),
                            ui::gap(12),
                            ui::text("You can sign back in anytime with your saved sign-in method.",
                                     AppTextStyle::text14Regular().textSecondary()),
                            ui::gap(16),
                            ui::row({ui::spacer(),
                                     textButton(
                                         "Stay", AppTextStyle().text14().medium().textSecondary(),
                                         [ref] { ref.close(false); }, "logout-stay"),
                                     textButton(
                                         "Sign out", AppTextStyle().text14().semiBold().loss(),
                                         [ref] { ref.close(true); }, "logout-confirm")}),
                        }),
                        {.radius = Corners(scaled(20)),
                         .color = AppColors::card(),
                         .padding = Insets::all(24)});
      },
      options);
}

// The cover: the app's background at 92 % over everything, with a spinner and "Signing out…".
// When the theme changes while it shows, its colour moves to the new background in 200 ms.
class LogoutCover : public Gtk::Box {
 public:
  // `self` points at the cover while it exists (the dialog sizes it to the window through it).
  explicit LogoutCover(std::shared_ptr<LogoutCover*> self)
      : colour_(coverColour()), self_(std::move(self)) {
    *self_ = this;
    set_name("logout-cover");
    auto* spinner = ui::spinner(scaledPx(34), Color::hex(0x009E72), 2.6);
    label_ = ui::text("Signing out\u2026", AppTextStyle::text14Medium().textSecondary(),
                      {.align = ui::TextAlign::center});
    pack_start(*ui::center(ui::column({ui::center(spinner), ui::gap(16), label_})), true, true);
    set_hexpand(true);
    set_vexpand(true);
    show();
    // The lambda holds a bare `this`, and sigc++ does not track lambdas, so the destructor has to
    // disconnect it; otherwise a later theme change would call into a destroyed cover.
    theme_ = ui::StyleRegistry::instance().signalThemeChanged().connect([this] { retheme(); });
  }
  ~LogoutCover() override {
    theme_.disconnect();
    *self_ = nullptr;
  }

 protected:
  // The background is painted before the base class draws the children, so the spinner and label
  // end up on top of it. Cairo takes channels from 0 to 1, hence the division by 255; alpha is
  // passed as it is.
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    cr->set_source_rgba(colour_.red() / 255.0, colour_.green() / 255.0, colour_.blue() / 255.0,
                        colour_.alpha);
    cr->paint();
    return Gtk::Box::on_draw(cr);
  }

 private:
  static Color coverColour() { return AppColors::background().withOpacityFactor(0.92); }

  void retheme() {
    ui::setTextStyle(label_, AppTextStyle::text14Medium().textSecondary());
    // Starts from the colour painted now, which may be a blend, so a second theme change in the
    // middle of a transition causes no jump.
    const Color from = colour_, to = coverColour();
    tween_.start(*this, 200, Curve::linear, [this, from, to](double v) {
      colour_ = from.mix(to, v);
      queue_draw();
    });
  }

  // The colour on_draw() paints; retheme() moves it step by step.
  Color colour_;
  std::shared_ptr<LogoutCover*> self_;
  Gtk::Label* label_ = nullptr;
  ui::Tween tween_;
  sigc::connection theme_;
};

}  // namespace

LogoutOverlay LogoutOverlay::show(ui::PageHost& host) {
  LogoutOverlay overlay;
  ui::DialogOptions options;
  options.surface = false;
  options.barrierDismissible = false;
  options.barrierLabel = "Signing out";
  // The wide limit and the zero insets let the cover take the window's full width.
  options.maxWidth = 100000;
  options.insetPadding = Insets::all(0);
  // The cover is the whole layer: the window's height, over no scrim of the dialog's own.
  options.barrierColor = Color::transparent();
  // Null until the builder below makes the widget, and null again once it is destroyed, so a
  // relayout at either time is ignored. Capturing the widget itself is not possible here, as it
  // does not exist yet.
  auto cover = std::make_shared<LogoutCover*>(nullptr);
  options.onRelayout = [cover](int, int height) {
    // A width of -1 sets no minimum; just the height is forced.
    if (*cover != nullptr) (*cover)->set_size_request(-1, height);
  };
  overlay.entry_ = host.overlay().showDialog(
      [cover](ui::ModalRef) -> Gtk::Widget* { return Gtk::make_managed<LogoutCover>(cover); },
      options);
  return overlay;
}

void LogoutOverlay::hide() {
  // Copies of the overlay share this flag, so hiding through one makes hide() on the others return
  // at once.
  if (*removed_) return;
  *removed_ = true;
  entry_.close();
}

void confirmAndLogout(ui::PageHost& host, bool confirm, std::function<void()> done) {
  ui::PageHost* h = &host;
  auto run = [h, done] {
    ProviderContainer* container = h->container();
    // Without a container there is nothing to run the sign-out on: the flow ends with `done`, with
    // no cover and no message.
    if (container == nullptr) {
      if (done) done();
      return;
    }
    // Shared because the callback below has to hide this same cover after `run` has returned.
    auto cover = std::make_shared<LogoutOverlay>(LogoutOverlay::show(*h));
    // The window that started the flow may close before it ends (the desktop account window):
    // its host is reached through a checked anchor taken now, never the bare pointer later.
    const MessageAnchor anchor(h);
    performLogout(*container, [anchor, cover, done](Outcome<void> result) {
      // The new route or the error message is set off before the cover goes, so the old page is
      // not uncovered first. `done` comes last, on success and failure alike.
      if (result.ok()) {
        SplashRoute{}.go();
      } else {
        AppLogger::e("Logout failed", result.error());
        SnackBarExtension::showErrorSnackBar(anchor, "Could not sign out. Please try again.");
      }
      cover->hide();
      if (done) done();
    });
  };
  if (!confirm) {
    run();
    return;
  }
  ui::Haptics::mediumImpact();
  // `done` is called once on either path: by `run` when the answer is yes, here when it is no.
  showLogoutConfirmDialog(host, [run, done](bool signOut) {
    if (signOut) {
      run();
    } else if (done) {
      done();
    }
  });
}

}  // namespace veltaro
