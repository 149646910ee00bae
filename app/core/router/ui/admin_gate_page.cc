/*
 * Runs the claim check when the page starts and draws one of four views from checking_ and
 * access_. An allowed result swaps the gate for the built page, but only while the gate is on top
 * of its host; until then it listens to the host's change signal. Retry runs the same check again.
 */
#include "app/core/router/ui/admin_gate_page.h"

#include "app/core/router/app_routes.h"
#include "app/core/state/async.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/custom_container.h"

namespace veltaro {

AdminGatePage::AdminGatePage(std::function<std::unique_ptr<ui::Page>()> buildAllowed,
                             AdminClaimCheck check, std::string title)
    : buildAllowed_(std::move(buildAllowed)), check_(std::move(check)), title_(std::move(title)) {}

AdminGatePage::~AdminGatePage() {
  // The connected slot captures this, so it must not stay connected once the gate is gone.
  waitForTop_.disconnect();
}

Gtk::Widget* AdminGatePage::buildPhone(ui::BuildContext& /*ctx*/) {
  return ui::box(ui::column({customAppBar({.title = title_}), ui::expanded(body())}),
                 BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* AdminGatePage::body() {
  // Tested before access_, which keeps its old value during a check: a retry after a failure shows
  // the spinner, not the earlier error.
  if (checking_) return ui::center(ui::named(ui::spinner(32), "admin-gate-checking"));
  if (access_ == AdminAccess::failed) {
    return ui::center(ui::column(
        {ui::icon("circle-alert", 48, AppColors::loss()),
         ui::text("Error checking admin status", AppTextStyle::text16SemiBold(),
                  {.align = ui::TextAlign::center}),
         ui::gap(16),
         ui::tap(ui::text("Retry", AppTextStyle::text14SemiBold()), [this] { runCheck(); })},
        {.cross = ui::CrossAxis::center}));
  }
  if (access_ == AdminAccess::allowed) {
    // Shown only while another page covers the gate; the operator page follows once on top.
    return ui::center(ui::text("Opening…", AppTextStyle::text14Regular()));
  }
  return ui::center(ui::column(
      {ui::icon("lock", 48, AppColors::textTertiary()),
       ui::text("Access Denied", AppTextStyle::text18Bold(), {.align = ui::TextAlign::center}),
       ui::text("You do not have admin privileges", AppTextStyle::text14Regular(),
                {.align = ui::TextAlign::center}),
       ui::gap(16),
       ui::tap(ui::text("Go to Home", AppTextStyle::text14SemiBold()),
               [] { HomePageRoute{}.go(); })},
      {.cross = ui::CrossAxis::center}));
}

void AdminGatePage::start(ui::BuildContext& /*ctx*/) {
  runCheck();
}

void AdminGatePage::runCheck() {
  setState([this] { checking_ = true; });
  auto token = lifetime();
  // The answer may arrive after the gate is destroyed, so the token is tested before any member is
  // touched.
  check_([this, token](AdminAccess access) {
    if (!token.alive()) return;
    setState([this, access] {
      checking_ = false;
      access_ = access;
    });
    if (access == AdminAccess::allowed) showAllowedWhenOnTop();
  });
}

void AdminGatePage::showAllowedWhenOnTop() {
  ui::PageHost* pageHost = host();
  if (pageHost == nullptr) return;
  if (pageHost->top() == this) {
    waitForTop_.disconnect();
    // Outside the current navigation or build step: the replace destroys this gate.
    postToMainLoop(lifetime(), [this] {
      // Tested again because, by the time the posted call runs, another page may cover the gate or
      // it may have left its host.
      if (host() != nullptr && host()->top() == this) host()->replace(buildAllowed_());
    });
    return;
  }
  // One connection is enough, as each host change runs this method again; without the test, every
  // change while covered would add another slot.
  if (!waitForTop_.connected()) {
    waitForTop_ = pageHost->signalChanged().connect([this] { showAllowedWhenOnTop(); });
  }
}

}  // namespace veltaro
