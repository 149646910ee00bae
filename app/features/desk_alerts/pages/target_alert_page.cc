/*
 * Shows the target and stop-loss alerts as one card per symbol and sends the user's changes to
 * targetAlertProvider. The phone build stores the container, and the actions return early while it
 * is null, so they work only after that build. A consumer watches the provider, groups its list
 * and draws each alert with handlers that hold their own copy of it. Changes travel through a
 * sheet, dialog or permission guard to the notifier, and the page redraws from the provider's
 * state instead of editing its widgets.
 */
#include "app/features/desk_alerts/pages/target_alert_page.h"

#include "app/features/desk_alerts/pages/desktop_target_alerts_page.h"

#include <algorithm>

#include "app/core/errors/message_exception.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/refreshable.h"
#include "app/core/ui/toolkit.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/features/alert_views/widgets/add_target_alert_sheet.h"
#include "app/features/notification_views/permission_nudge/widgets/notification_permission_sheet.h"
#include "app/features/target_alerts/notifiers/target_alert_notifier.h"

namespace veltaro {

// Defaulted here because desk_ points to a type the header only forward-declares, and the
// unique_ptr needs its full definition to destroy it.
TargetAlertPage::TargetAlertPage() = default;
TargetAlertPage::~TargetAlertPage() = default;

Gtk::Widget* TargetAlertPage::buildDesktop(ui::BuildContext& ctx) {
  // Built on first use and reused afterwards. This path does not set container_; only buildPhone
  // does.
  if (!desk_) desk_ = std::make_unique<DesktopTargetAlertsPage>();
  return desk_->build(ctx);
}

namespace {

// Names this page to the permission guard; adding, editing and switching on all pass the same
// value.
constexpr const char* kSurface = "/target-alerts";

// Any kind other than target gets the loss colour.
Color typeColour(TargetAlertType type) {
  return type == TargetAlertType::target ? AppColors::gain() : AppColors::loss();
}

// The name serves as tooltip and widget name alike, so an icon-only button still has words
// attached to it.
Gtk::Widget* squareButton(Gtk::Widget* icon, Color fill, std::function<void()> onTap,
                          const std::string& name) {
  return ui::tap(ui::box(icon, BoxStyle{.color = fill, .radius = 6, .padding = Insets::all(6)}),
                 std::move(onTap), {.tooltip = name, .name = name});
}

}  // namespace

// True means a reload was started, not that it has ended or succeeded. Before the first phone
// build there is no container and the answer is false.
bool TargetAlertPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(targetAlertProvider).refresh({});
  return true;
}

// Silent on success, so callers can pass every result straight through. Being a member function,
// it can't protect against a destroyed page; callers test their lifetime token before calling it.
void TargetAlertPage::failed(Outcome<void> result, const std::string& what) {
  if (result.ok() || !mounted() || host() == nullptr) return;
  SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                       what + ": " + errorTextForm(result.error()));
}

void TargetAlertPage::add() {
  if (host() == nullptr || container_ == nullptr) return;
  // The container and anchor are copied into locals so that the nested callbacks capture those and
  // not the page object.
  ProviderContainer* c = container_;
  Gtk::Widget* anchor = host();
  AddTargetAlertSheet::show(
      *c, anchor,
      [c, anchor](const std::string& symbol, const std::string& stockName, TargetAlertType type,
                  const std::vector<double>& prices, AddTargetAlertSheet::SaveDone done) {
        NotificationPermissionGuard::requireFor(
            *c, anchor, NotificationNudgeContext::targetAlerts, kSurface,
            [c, symbol, stockName, type, prices, done](bool allowed) {
              // A refusal is reported as success although nothing was written, so the sheet
              // receives no error for it. Otherwise done goes to the notifier, and the sheet gets
              // the real outcome.
              if (!allowed) return done(Outcome<void>::success());
              c->notifier(targetAlertProvider).addAlert(type, prices, stockName, symbol, done);
            });
      });
}

// Uses the same sheet as add, but passes the existing alert as its last argument. The symbol, name
// and kind the sheet returns are left unnamed and ignored: only the prices can change, and the
// alert copied here says which one to update.
void TargetAlertPage::edit(const TargetAlert& alert) {
  if (host() == nullptr || container_ == nullptr) return;
  ProviderContainer* c = container_;
  Gtk::Widget* anchor = host();
  AddTargetAlertSheet::show(
      *c, anchor,
      [c, anchor, alert](const std::string&, const std::string&, TargetAlertType,
                         const std::vector<double>& prices, AddTargetAlertSheet::SaveDone done) {
        NotificationPermissionGuard::requireFor(
            *c, anchor, NotificationNudgeContext::targetAlerts, kSurface,
            [c, alert, prices, done](bool allowed) {
              if (!allowed) return done(Outcome<void>::success());
              c->notifier(targetAlertProvider).updatePriceLevels(alert, prices, done);
            });
      },
      alert);
}

// Sends the opposite of the state the row was drawn with: an alert drawn as on is sent as off. The
// write is wrapped in send because it runs either at once or after the permission answer.
void TargetAlertPage::toggle(const TargetAlert& alert) {
  if (host() == nullptr || container_ == nullptr) return;
  ui::Haptics::selectionClick();
  ProviderContainer* c = container_;
  auto send = [this, c, alert, alive = lifetime()] {
    c->notifier(targetAlertProvider)
        .toggleAlert(alert, !alert.enabled, [this, alive](Outcome<void> r) {
          // The token is tested before this is touched, since the reply may come after the page
          // has been destroyed.
          if (alive.alive()) failed(r, "Could not change the alert");
        });
  };
  // Switching off needs no notification permission and goes out directly; only switching on passes
  // the guard.
  if (alert.enabled) return send();
  NotificationPermissionGuard::requireFor(*c, host(), NotificationNudgeContext::targetAlerts,
                                          kSurface, [send](bool allowed) {
                                            if (allowed) send();
                                          });
}

void TargetAlertPage::remove(const TargetAlert& alert) {
  if (host() == nullptr || container_ == nullptr) return;
  ProviderContainer* c = container_;
  const std::string message = std::string("Remove ") + targetAlertTypeName(alert.alertType) +
                              " alert for " + alert.symbol + "?";
  // Only the id is captured, as that is all the deletion needs. The page lifetime is tested twice,
  // once when the dialog is answered and again when the write replies, because the page can go
  // away during either wait.
  AppDialogs::showDeleteConfirmation(
      host(), message, "Delete Alert", [this, c, id = alert.id, alive = lifetime()](bool yes) {
        if (!yes || !alive.alive()) return;
        c->notifier(targetAlertProvider).deleteAlert(id, [this, alive](Outcome<void> r) {
          if (!alive.alive()) return;
          failed(r, "Could not delete the alert");
        });
      });
}

Gtk::Widget* TargetAlertPage::item(const TargetAlert& alert) {
  const Color colour = typeColour(alert.alertType);
  const bool target = alert.alertType == TargetAlertType::target;
  std::vector<Gtk::Widget*> top = {
      ui::icon(target ? "trending-up" : "trending-down", 16, colour),
      ui::text(target ? "Target" : "Stoploss", AppTextStyle::text13Bold().color(colour)),
      ui::spacer()};
  // Left out for an alert without levels, which would otherwise read "0/0 hit". With one of three
  // levels reached it reads "1/3 hit".
  if (alert.totalLevels() > 0) {
    top.push_back(ui::text(
        std::to_string(alert.triggeredCount()) + "/" + std::to_string(alert.totalLevels()) + " hit",
        AppTextStyle::text11Medium().color(AppColors::textTertiary())));
  }
  // The icon shows the present state while the tooltip names what a tap does, so the ringing bell
  // carries "Turn alert off".
  top.push_back(squareButton(
      alert.enabled ? ui::icon("bell-ring", 16, colour)
                    : ui::icon("bell-off", 16, AppColors::textSecondary()),
      alert.enabled ? colour.withOpacityFactor(0.12)
                    : AppColors::textSecondary().withOpacityFactor(0.10),
      [this, alert] { toggle(alert); }, alert.enabled ? "Turn alert off" : "Turn alert on"));
  top.push_back(squareButton(
      ui::icon("trash-2", 16, AppColors::loss().withOpacityFactor(0.7)),
      AppColors::loss().withOpacityFactor(0.08), [this, alert] { remove(alert); }, "Delete alert"));
  std::vector<Gtk::Widget*> chips;
  int n = 0;
  // Numbers follow the sorted order, not the order the levels are stored in, and start at 1. The
  // second level of a target alert is labelled levelOrdinal(2) followed by " Target", and that of
  // a stop-loss ends in " SL".
  for (const PriceLevel& level : alert.sortedLevels()) {
    ++n;
    const std::string label = levelOrdinal(n) + (target ? " Target" : " SL");
    std::vector<Gtk::Widget*> parts;
    // A level that was reached differs in several ways at once: a check mark, the alert's colour
    // on both texts, and a tinted fill and border.
    if (level.triggered) parts.push_back(ui::icon("circle-check", 13, colour));
    parts.push_back(ui::text(label, AppTextStyle::text11Medium().color(
                                        level.triggered ? colour : AppColors::textTertiary())));
    parts.push_back(ui::text(
        targetLevelPriceText(level.price),
        AppTextStyle::text12SemiBold().color(level.triggered ? colour : AppColors::textPrimary())));
    chips.push_back(ui::box(
        ui::row(parts, {.spacing = 5}),
        BoxStyle{.color = level.triggered ? colour.withOpacityFactor(0.15) : AppColors::surface(),
                 .radius = 20,
                 .padding = Insets::symmetric(10, 5),
                 .border = Border{
                     0.8, level.triggered ? colour.withOpacityFactor(0.4) : AppColors::border()}}));
  }
  std::vector<Gtk::Widget*> body = {ui::row(top, {.spacing = 6})};
  // The gap is added together with the chips, so an alert without levels leaves no blank strip
  // under its top line.
  if (!chips.empty()) {
    body.push_back(ui::gap(10));
    body.push_back(ui::wrap(chips, {.spacing = 6, .runSpacing = 6}));
  }
  // The whole padded area opens the editor, with the bell and the bin lying inside it. The divider
  // comes first, which also separates the first alert from the card's heading.
  return ui::column(
      {ui::divider({.thickness = 0.5, .color = AppColors::border()}),
       ui::tap(ui::padding(ui::column(body), Insets::symmetric(14, 12)),
               [this, alert] { edit(alert); }, {.name = "alert-" + alert.id, .focusable = false})});
}

// Needs at least one alert, since the heading is taken from front(). The stock name shown is the
// first alert's, whatever the others in the group carry.
Gtk::Widget* TargetAlertPage::group(const std::vector<TargetAlert>& alerts) {
  const TargetAlert& first = alerts.front();
  std::vector<Gtk::Widget*> rows = {ui::padding(
      ui::row({ui::box(ui::text(first.symbol, AppTextStyle::text13Bold().color(kBrandGreen)),
                       BoxStyle{.color = kBrandGreen.withOpacityFactor(0.12),
                                .radius = 6,
                                .padding = Insets::symmetric(8, 3)}),
               ui::expanded(ui::text(first.stockName,
                                     AppTextStyle::text12Regular().color(AppColors::textTertiary()),
                                     {.maxLines = 1}))},
              {.spacing = 10}),
      Insets::all(14))};
  for (const TargetAlert& a : alerts) rows.push_back(item(a));
  return ui::box(ui::column(rows), BoxStyle{.color = AppColors::card(),
                                            .radius = 12,
                                            .border = Border{0.5, AppColors::border()}});
}

Gtk::Widget* TargetAlertPage::buildPhone(ui::BuildContext& ctx) {
  // Set before the consumer is created, because the builder and the handlers it installs reach the
  // notifier through this field.
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(targetAlertProvider);
    const auto* alerts = state.value();
    // Looks at the error only while no list is held; a failed reload keeps the cards that are
    // already there. Having neither list nor error counts as loading.
    if (alerts == nullptr && state.hasError()) {
      return ui::center(ui::column(
          {ui::center(ui::icon("circle-alert", 40, AppColors::loss())), ui::gap(12),
           ui::text("Failed to load alerts", AppTextStyle::text16SemiBold().textPrimary(),
                    {.align = ui::TextAlign::center}),
           ui::gap(14), ui::center(appButton("Retry", [this] { refresh(); }))}));
    }
    if (alerts == nullptr) return ui::center(ui::spinner(28, kBrandGreen));
    if (alerts->empty()) {
      return ui::center(ui::padding(
          ui::column({ui::center(ui::icon("bell-plus", 44, AppColors::textTertiary())), ui::gap(14),
                      ui::text("No target alerts set", AppTextStyle::text16SemiBold().textPrimary(),
                               {.align = ui::TextAlign::center}),
                      ui::gap(6),
                      ui::text("Set price targets and stoploss levels for your stocks to get "
                               "notified instantly",
                               AppTextStyle::text13Regular().textSecondary(),
                               {.align = ui::TextAlign::center})}),
          Insets::all(32)));
    }
    // One group per symbol, in the order each symbol first appears.
    std::vector<std::vector<TargetAlert>> groups;
    // Each alert joins the group with its symbol or starts a new one at the end. Symbols arriving
    // as A, B, A give the groups {A, A} and {B}. A group is created with its first member, so
    // front() in the search is always valid.
    for (const TargetAlert& a : *alerts) {
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& g) { return g.front().symbol == a.symbol; });
      if (it == groups.end()) {
        groups.push_back({a});
      } else {
        it->push_back(a);
      }
    }
    std::vector<Gtk::Widget*> cards;
    for (const auto& g : groups) cards.push_back(group(g));
    // Room at the end so that the last card can be scrolled clear of the button stacked over the
    // list.
    cards.push_back(ui::gap(72));
    // Only the list of cards can be pulled to refresh; the states returned earlier are not
    // wrapped. done is passed on to the notifier rather than called here, so the gesture doesn't
    // end before the reload does.
    return ui::refreshable(
        ui::scroll(ui::padding(ui::column(cards, {.spacing = 12}), Insets::all(16))),
        [this](std::function<void()> done) {
          container_->notifier(targetAlertProvider).refresh(done);
        });
  });
  // Built outside the consumer, so it stays available while the list is loading, empty or failed,
  // and isn't rebuilt with it.
  Gtk::Widget* fab = ui::align(
      ui::padding(
          ui::tap(ui::box(ui::row({ui::icon("plus", 18, Color::hex(0xFFFFFF)),
                                   ui::text("ADD ALERT", AppTextStyle::text14SemiBold().color(
                                                             Color::hex(0xFFFFFF)))},
                                  {.spacing = 6}),
                          BoxStyle{.color = kBrandGreen,
                                   .radius = 24,
                                   .padding = Insets::symmetric(18, 12),
                                   .shadows = {Shadow{Color::argb(0x33000000), 0, 2, 8, 0}}}),
                  [this] { add(); }, {.name = "ADD ALERT"}),
          Insets::all(16)),
      ui::Alignment::bottomRight);
  return ui::box(
      ui::column({customAppBar({.title = "Target Alerts"}), ui::expanded(ui::stack({body, fab}))}),
      BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
