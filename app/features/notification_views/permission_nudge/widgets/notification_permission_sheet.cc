/*
 * Takes an alert action from a permission check to a yes or no. The guard answers at once when it
 * can; otherwise it opens the sheet and turns the resulting NudgeResult into marks on the nudge
 * service and a bool. Inside the sheet, taps, app resumes and market updates work on one shared
 * SheetState and redraw through rebuild, which runs on a later main-loop turn. Every result leaves
 * through onClosed, which ends the state's lifetime before it reports.
 */
#include "app/features/notification_views/permission_nudge/widgets/notification_permission_sheet.h"
#include "app/core/ui/discard.h"

#include <gtk/gtk.h>
#include <gtkmm/box.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/core/root/app_lifecycle_hooks.h"
#include "app/core/state/provider.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/overlay_access.h"
#include "app/features/market/notifiers/market_summary_providers.h"

namespace veltaro {

namespace {

// The modal's build and close callbacks hold this strongly; buttons, the resume hook, the market
// listener and posted tasks hold it weakly, so a late one finds nothing to act on.
struct SheetState {
  ProviderContainer* container = nullptr;
  NotificationNudgeContext context = NotificationNudgeContext::generic;
  std::shared_ptr<PushPermissions> permissions;
  // Empty until a read finds permission not allowed. Until then the content is a spinner and
  // Escape is refused.
  std::optional<NotificationPermissionState> permission;
  // True while an enable tap is handled; it disables the buttons and holds off Escape and the read
  // on resume.
  bool busy = false;
  ui::ModalRef modal;
  // Belongs to the widget tree. It is null before the sheet is built and after it closes, and
  // rebuildNow relies on that.
  Gtk::Box* holder = nullptr;
  Lifetime alive;
  ProviderSubscription market;
};

void rebuild(const std::shared_ptr<SheetState>& state);

// Does nothing once onClosed has ended the lifetime, so a late caller cannot close the modal a
// second time.
void close(const std::shared_ptr<SheetState>& state, NudgeResult result) {
  if (state->alive.alive()) state->modal.close(result);
}

// Reads the permission; allowed closes the sheet with `granted`.
void resolveState(const std::shared_ptr<SheetState>& state) {
  const NotificationPermissionState read = state->permissions->check();
  if (!state->alive.alive()) return;
  if (permissionAllowed(read)) return close(state, NudgeResult::granted);
  state->permission = read;
  rebuild(state);
}

// Sends a blocked user to the settings and asks the system otherwise. The paths that close leave
// busy set, since the sheet is finished; a refusal clears it so the user can choose again.
void onEnable(const std::shared_ptr<SheetState>& state) {
  if (state->busy) return;
  state->busy = true;
  rebuild(state);
  // Prefers the stored value the content was drawn from, so the tap does what the button's label
  // said.
  const NotificationPermissionState current =
      state->permission ? *state->permission : state->permissions->check();
  if (current == NotificationPermissionState::permanentlyDenied) {
    state->permissions->openSystemSettings();
    return close(state, NudgeResult::sentToSettings);
  }
  const bool yes = permissionAllowed(current) || state->permissions->request();
  if (!state->alive.alive()) return;
  if (yes) return close(state, NudgeResult::granted);
  // Cleared so the coming redraw enables the buttons. The fresh read matters too: if the refusal
  // made the state permanentlyDenied, the button becomes "Open Settings".
  state->busy = false;
  resolveState(state);
}

Gtk::Widget* textButton(const std::string& label, const AppTextStyle& style, bool enabled,
                        std::function<void()> onTap) {
  auto* button = ui::tap(ui::padding(ui::text(label, style, {.align = ui::TextAlign::center}),
                                     Insets::symmetric(12, 10)),
                         std::move(onTap), {.enabled = enabled, .name = label});
  button->set_halign(Gtk::ALIGN_CENTER);
  return button;
}

// Builds the whole tree from the current state; no widget is updated in place, so a change of
// state shows only after a rebuild.
Gtk::Widget* content(const std::shared_ptr<SheetState>& state) {
  if (!state->permission) {
    return ui::padding(ui::center(ui::spinner(22, kBrandGreen)), Insets::all(40));
  }
  const auto& summary = state->container->read(marketSummaryStreamProvider);
  NotificationNudgeService& service = NotificationNudgeService::instance();
  const NudgeCopy copy =
      NotificationNudgeCopy::pick(state->context, isMarketOpen(summary), service.copyRotation());
  // The same stored value picks the branch in onEnable, which keeps the text, the label and the
  // action in step.
  const bool blocked = *state->permission == NotificationPermissionState::permanentlyDenied;
  std::weak_ptr<SheetState> weak = state;
  auto run = [weak](void (*action)(const std::shared_ptr<SheetState>&)) {
    return [weak, action] {
      if (auto s = weak.lock()) action(s);
    };
  };
  ui::Children col{
      ui::center(ui::box(ui::icon(copy.icon, 30, kBrandGreen),
                         BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                                  .radius = Corners(32),
                                  .padding = Insets::all(17)})),
      ui::gap(16),
      ui::text(copy.title, AppTextStyle().text20().bold().textPrimary(),
               {.align = ui::TextAlign::center}),
      ui::gap(8),
      ui::text(blocked ? std::string("Notifications are turned off for Veltaro. Turn them on in "
                                     "Settings so these alerts can reach you.")
                       : copy.body,
               AppTextStyle::text14Regular().textSecondary().mediumHeight(),
               {.align = ui::TextAlign::center}),
      ui::gap(18)};
  for (const std::string& bullet : copy.bullets) {
    col.push_back(
        ui::row({ui::icon("circle-check", 18, kBrandGreen), ui::gap(10),
                 ui::expanded(ui::text(bullet, AppTextStyle::text14Medium().textPrimary()))},
                {.cross = ui::CrossAxis::start}));
    col.push_back(ui::gap(10));
  }
  col.push_back(ui::gap(10));
  // The handler is empty while busy. A second tap that comes before the posted redraw still
  // reaches onEnable, which turns it away by its own busy test.
  col.push_back(customButton({.label = blocked ? "Open Settings" : copy.ctaLabel,
                              .onPressed = state->busy ? std::function<void()>() : run(onEnable),
                              .height = 48,
                              .color = kBrandGreen,
                              .loading = state->busy,
                              .name = "nudge-enable"}));
  col.push_back(ui::gap(6));
  col.push_back(textButton("Maybe later", AppTextStyle::text14SemiBold().textSecondary(),
                           !state->busy, [weak] {
                             if (auto s = weak.lock()) close(s, NudgeResult::dismissed);
                           }));
  if (state->context == NotificationNudgeContext::generic && service.shouldOfferNeverAgain()) {
    col.push_back(textButton("Don't ask me again", AppTextStyle::text12Regular().textTertiary(),
                             !state->busy, [weak] {
                               if (auto s = weak.lock()) close(s, NudgeResult::neverAgain);
                             }));
  }
  return ui::padding(ui::column(col), Insets::only(8, 24, 24, 24));
}

void rebuildNow(const std::shared_ptr<SheetState>& state) {
  if (state->holder == nullptr) return;
  ui::discardChildren(*state->holder);
  state->holder->pack_start(*content(state), Gtk::PACK_EXPAND_WIDGET);
  state->holder->show_all();
}

// Posted instead of done here because onEnable runs inside the tap of a button that sits in the
// holder; discarding the children at once would destroy that button while its signal is still
// being handled.
void rebuild(const std::shared_ptr<SheetState>& state) {
  std::weak_ptr<SheetState> weak = state;
  postToMainLoop(state->alive.token(), [weak] {
    if (auto s = weak.lock()) rebuildNow(s);
  });
}

std::function<std::int64_t()>& clock() {
  static std::function<std::int64_t()> now;
  return now;
}

// Uses the clock set for tests when there is one. Otherwise it reads system_clock, not
// steady_clock, because the marks count from the epoch.
std::int64_t nowMs() {
  if (clock()) return clock()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

constexpr const char* kResumeHook = "notification_permission_sheet";

// Whether the event being handled is a tap of a pointer's main buttons (left, middle, right).
bool pointerTapNow() {
  GdkEvent* event = gtk_get_current_event();
  if (event == nullptr) return false;
  // The button field is one member of the GdkEvent union, so the type is tested before it is read.
  const bool tap = (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE) &&
                   event->button.button >= 1 && event->button.button <= 3;
  // gtk_get_current_event returns a copy that the caller owns.
  gdk_event_free(event);
  return tap;
}

// One flag for the whole process. The guard sets and clears it; show does not touch it, so a sheet
// opened directly through show is not counted.
bool& sheetOpen() {
  static bool open = false;
  return open;
}

}  // namespace

void NotificationPermissionSheet::show(ProviderContainer& container, Gtk::Widget* context,
                                       NotificationNudgeContext nudgeContext,
                                       std::function<void(NudgeResult)> done) {
  ui::OverlayLayer* overlay = overlayLayerOf(context);
  if (overlay == nullptr) return done(NudgeResult::dismissed);
  auto state = std::make_shared<SheetState>();
  state->container = &container;
  state->context = nudgeContext;
  state->permissions = container.read(pushPermissionsProvider);
  std::weak_ptr<SheetState> weak = state;
  // The copy depends on whether the market is open, so a new summary redraws the sheet.
  state->market = container.listen(marketSummaryStreamProvider, [weak](const auto&) {
    if (auto s = weak.lock()) rebuild(s);
  });
  ui::SheetOptions options;
  options.scrollControlled = true;
  options.maxHeightFactor = 1.0;
  options.color = AppColors::card();
  options.radius = Corners::top(24);
  options.barrierColor = Color::argb(0x99000000);
  // Escape (or the back button) closes it only once the content shows; a tap outside never
  // does.
  options.onDismissRequest = [weak] {
    auto s = weak.lock();
    return s && s->permission.has_value() && !s->busy && !pointerTapNow();
  };
  // Back from the system settings with permission given: the sheet closes by itself.
  AppLifecycleHooks::instance().onResume(kResumeHook, [weak](ProviderContainer&) {
    auto s = weak.lock();
    if (s && s->permission && !s->busy) resolveState(s);
  });
  // The hook and the lifetime end before done runs, so whatever done starts cannot redraw or close
  // this sheet. The pointer form of any_cast gives null for an empty result instead of throwing.
  options.onClosed = [state, done](std::any result) {
    AppLifecycleHooks::instance().remove(AppLifecyclePhase::resumed, kResumeHook);
    state->alive.end();
    state->holder = nullptr;
    state->market.close();
    const NudgeResult* r = std::any_cast<NudgeResult>(&result);
    done(r != nullptr ? *r : NudgeResult::dismissed);
  };
  state->modal = overlay->showSheet(
      [state](ui::ModalRef) {
        auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        state->holder = holder;
        rebuildNow(state);
        return holder;
      },
      options);
  // The first read waits for the main loop so that state->modal is already assigned: a read that
  // finds permission allowed closes the sheet through it at once.
  postToMainLoop(state->alive.token(), [weak] {
    if (auto s = weak.lock()) resolveState(s);
  });
}

void NotificationPermissionGuard::requireFor(ProviderContainer& container, Gtk::Widget* context,
                                             NotificationNudgeContext nudgeContext,
                                             const std::string& surface,
                                             std::function<void(bool)> done) {
  auto permissions = container.read(pushPermissionsProvider);
  NotificationNudgeService& service = NotificationNudgeService::instance();
  // Comes before the sheetOpen test, so an allowed permission passes even while another request's
  // sheet is open.
  if (permissionAllowed(permissions->check())) {
    service.markGranted();
    return done(true);
  }
  // A missing overlay is turned away here because show would answer `dismissed`, which would then
  // be recorded as a refusal.
  if (sheetOpen() || overlayLayerOf(context) == nullptr) return done(false);
  const std::int64_t shownAt = nowMs();
  if (!service.shouldShow(shownAt, surface, *permissions)) return done(false);
  sheetOpen() = true;
  NotificationPermissionSheet::show(
      container, context, nudgeContext, [shownAt, surface, done](NudgeResult result) {
        // Cleared before done runs, so an action that calls the guard again from done is not
        // blocked by a sheet that has closed.
        sheetOpen() = false;
        NotificationNudgeService& s = NotificationNudgeService::instance();
        // Marked at closing but with the opening time. A sheet opened at 1000 and dismissed at
        // 9000 gives markShown 1000 and markDeniedOrDismissed 9000.
        s.markShown(shownAt, surface);
        const std::int64_t closedAt = nowMs();
        switch (result) {
          case NudgeResult::granted:
            s.markGranted();
            return done(true);
          case NudgeResult::dismissed:
            s.markDeniedOrDismissed(closedAt, surface);
            break;
          // The action gets false right away. Permission given later in the settings is found by
          // the check at the start of the next call.
          case NudgeResult::sentToSettings:
            s.markDeferredNoEscalation(closedAt, surface);
            break;
          case NudgeResult::neverAgain:
            s.markNeverAgain();
            break;
        }
        done(false);
      });
}

void NotificationPermissionGuard::setClockForTesting(std::function<std::int64_t()> now) {
  clock() = std::move(now);
}

}  // namespace veltaro
