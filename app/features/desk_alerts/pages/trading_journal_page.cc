/*
 * Builds the phone and desktop layouts of the trade journal page and carries out what its rows ask
 * for. On the phone, a consumer watches tradingJournalProvider and turns its state into a spinner,
 * an error, an empty notice or a list of cards. A tap or swipe on a card leads to the detail
 * sheet, the editor route or the delete dialog, and changes go back through the provider's
 * notifier. Callbacks that may answer late carry the page's lifetime token and check it before
 * they touch the page. The container pointer they share is set by buildPhone.
 */
#include "app/features/desk_alerts/pages/trading_journal_page.h"

#include "app/features/desk_alerts/pages/desktop_trading_journal_page.h"

#include "app/core/errors/message_exception.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/plain_number.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/journal_notice.h"
#include "app/core/widgets/row_swipe.h"
#include "app/features/desk_alerts/widgets/journal_detail_sheet.h"
#include "app/features/trading_journal/models/journal_format.h"
#include "app/features/trading_journal/notifiers/trading_journal_notifier.h"

namespace veltaro {

// Both are defined here because the header only forward-declares DesktopTradingJournalPage: the
// unique_ptr member needs the complete type to delete it.
TradingJournalPage::TradingJournalPage() = default;
TradingJournalPage::~TradingJournalPage() = default;

// Made on the first desktop build and reused after that, so whatever the desktop page holds lasts
// for as long as this object does.
Gtk::Widget* TradingJournalPage::buildDesktop(ui::BuildContext& ctx) {
  if (!desk_) desk_ = std::make_unique<DesktopTradingJournalPage>();
  return desk_->build(ctx);
}

namespace {

// A null journal opens the editor for a new plan. Otherwise the route gets its own shared copy, so
// it does not depend on the caller's object, which may be a callback's capture or an element of a
// list that is later replaced.
void openEditor(const TradingJournalModel* journal) {
  CreateEditTradingJournalRoute route;
  if (journal) route.entry = std::make_shared<const TradingJournalModel>(*journal);
  router().push(route.location(), route.extraObject());
}

// Without a colour the value falls back to the primary text colour; the label stays tertiary
// either way.
Gtk::Widget* infoTile(const std::string& label, const std::string& value,
                      std::optional<Color> colour = {}) {
  return ui::column(
      {ui::text(label, AppTextStyle::text11Regular().color(AppColors::textTertiary())), ui::gap(2),
       ui::text(value,
                AppTextStyle::text13Medium().color(colour.value_or(AppColors::textPrimary())),
                {.maxLines = 1})});
}

Gtk::Widget* statusBadge(JournalStatus status) {
  const Color c = journalStatusColor(status);
  return ui::box(
      ui::text(journalStatusLabel(status), AppTextStyle::text10Bold().color(c)),
      BoxStyle{
          .color = c.withOpacityFactor(0.15), .radius = 8, .padding = Insets::symmetric(7, 2)});
}

}  // namespace

// Answers false until buildPhone has set the container, which tells the caller that no reload was
// started.
bool TradingJournalPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(tradingJournalProvider).refresh();
  return true;
}

// The one place that reports a failed change. It does nothing for a success or for a page that is
// no longer mounted or has no host, since the snack bar needs the host as its anchor; error() is
// read only after ok() has answered false.
void TradingJournalPage::failed(const Outcome<void>& result) {
  if (result.ok() || !mounted() || host() == nullptr) return;
  SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), errorTextForm(result.error()));
}

// The edit callback needs only its copy of the plan. The status callback calls back into the page,
// so it holds just the id and a token that it checks first, as the sheet can answer after the page
// has gone.
void TradingJournalPage::open(const TradingJournalModel& journal) {
  if (host() == nullptr) return;
  JournalDetailBottomSheet::show(
      host(), journal, [journal] { openEditor(&journal); },
      [this, id = journal.id, alive = lifetime()](JournalStatus status) {
        if (alive.alive()) changeStatus(id, status);
      });
}

void TradingJournalPage::edit(const TradingJournalModel& journal) {
  openEditor(&journal);
}

// Success shows nothing here; only a failure reaches failed().
void TradingJournalPage::changeStatus(const std::string& id, JournalStatus status) {
  if (container_ == nullptr) return;
  container_->notifier(tradingJournalProvider)
      .updateJournalStatus(id, status, [this, alive = lifetime()](Outcome<void> r) {
        if (alive.alive()) failed(r);
      });
}

// Two waits follow each other, for the dialog's answer and for the stored deletion, and the page
// can go away during either, so the token is checked after both. The id is copied because the
// journal reference may not last that long.
void TradingJournalPage::remove(const TradingJournalModel& journal) {
  if (host() == nullptr || container_ == nullptr) return;
  ProviderContainer* c = container_;
  AppDialogs::show(
      host(), "Are you sure you want to delete this journal entry?",
      [](ui::ModalRef modal) { modal.close(std::any(true)); }, "Delete", "Delete Journal",
      DialogType::warning, "Cancel", [](ui::ModalRef modal) { modal.close(std::any(false)); },
      [this, c, id = journal.id, alive = lifetime()](std::any answer) {
        // The pointer form of any_cast gives null when the answer is empty or not a bool, so only
        // an explicit true from "Delete" goes on; "Cancel" answers false.
        const bool* yes = std::any_cast<bool>(&answer);
        if (yes == nullptr || !*yes || !alive.alive()) return;
        // Said only once the deletion is stored; a failure says why and the row stays.
        c->notifier(tradingJournalProvider).deleteJournal(id, [this, alive](Outcome<void> r) {
          if (!alive.alive() || host() == nullptr) return;
          if (r.ok())
            return SnackBarExtension::showSnackBar(MessageAnchor(host()), "Journal deleted");
          failed(r);
        });
      });
}

// Builds one card from the plan's figures. The tap and swipe callbacks each copy the whole plan,
// so they act on what this card shows even after the list behind it has been replaced.
Gtk::Widget* TradingJournalPage::item(const TradingJournalModel& j) {
  const Color stage = journalStatusColor(j.status);
  // The initials sit in a circle: a radius of 22 is half of the 44 minimum width and height. The
  // bell appears only for an active plan that has alerts.
  ui::Children heading = {
      ui::box(ui::center(ui::text(journalInitials(j.stockSymbol),
                                  AppTextStyle::text13Bold().color(stage))),
              BoxStyle{.color = stage.withOpacityFactor(0.15),
                       .radius = 22,
                       .minWidth = 44,
                       .minHeight = 44}),
      ui::expanded(ui::column(
          {ui::row({ui::text(j.stockSymbol, AppTextStyle::text15Bold().textPrimary()),
                    statusBadge(j.status),
                    j.status == JournalStatus::active && j.hasAlerts()
                        ? ui::tooltip(ui::icon("bell-ring", 15, kBrandGreen), "Price alerts on")
                        : nullptr},
                   {.spacing = 8}),
           ui::text(j.title.empty() ? j.stockName : j.title,
                    AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})},
          {.spacing = 2}))};
  ui::Children body = {
      ui::row(heading, {.spacing = 10}), ui::gap(12),
      ui::row(
          {ui::expanded(infoTile("Total Qty", plainFixed(j.totalBuyUnits(), 0) + " units")),
           ui::expanded(infoTile("Capital", "Rs " + plainFixed(j.totalCapital(), 0), kBrandGreen)),
           ui::expanded(infoTile("WACC", "Rs " + plainFixed(j.weightedAverageCost(), 2)))})};
  // The second row of figures is left out when there is neither a target nor a stop loss, and a
  // stop loss of 0 counts as unset. With no targets and a stop loss of 480, the row holds the
  // "Stop Loss" tile alone.
  if (!j.sellingTargets.empty() || j.stopLoss > 0) {
    ui::Children second;
    if (!j.sellingTargets.empty()) {
      // front() needs a non-empty list, which the check above ensures.
      second.push_back(ui::expanded(infoTile("First Target",
                                             "Rs " + plainFixed(j.sellingTargets.front().price, 2),
                                             AppColors::gain())));
    }
    if (j.stopLoss > 0) {
      second.push_back(ui::expanded(
          infoTile("Stop Loss", "Rs " + plainFixed(j.stopLoss, 2), AppColors::loss())));
    }
    body.push_back(ui::gap(10));
    body.push_back(ui::row(second));
  }
  body.push_back(ui::gap(8));
  body.push_back(
      ui::align(ui::text("Updated " + journalDate(j.updatedAt, JournalDatePattern::dayMonthYear),
                         AppTextStyle::text11Regular().color(AppColors::textTertiary())),
                ui::Alignment::centerRight));
  Gtk::Widget* card =
      ui::tap(ui::box(ui::column(body), BoxStyle{.color = AppColors::surface(),
                                                 .radius = 12,
                                                 .padding = Insets::all(14),
                                                 .border = Border{0.5, AppColors::border()}}),
              [this, j] { open(j); }, {.name = "journal-" + j.id, .focusable = false});
  // Towards the end: delete (after the warning); towards the start: edit.
  return rowSwipe(
      card, [this, j] { remove(j); }, [this, j] { edit(j); }, "swipe-" + j.id);
}

Gtk::Widget* TradingJournalPage::buildPhone(ui::BuildContext& ctx) {
  // Must be set before the consumer is made, because the builder's callbacks and the page's
  // actions reach the notifier through it.
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(tradingJournalProvider);
    const auto* journals = state.value();
    // The value is tested before the error: a state that holds both still shows its list, and the
    // full-page error is left for when there is nothing to show.
    if (journals != nullptr) {
      // Plans whose levels could not be synced are sent again, once per notifier.
      postToMainLoop(lifetime(), [this, list = *journals] {
        // Runs from the main loop rather than inside the builder, so the notifier is not called
        // while references into its state are in use. The list is copied for the same reason: the
        // state may have changed by then.
        if (container_) container_->notifier(tradingJournalProvider).retryPendingAlerts(list);
      });
    }
    if (journals == nullptr && state.hasError()) {
      return journalLoadError(state.error(), "Please log in to access your trading journal.", {},
                              "Error loading journals", [this] { refresh(); });
    }
    if (journals == nullptr) return ui::center(ui::spinner(28, kBrandGreen));
    if (journals->empty()) {
      return journalNotice("book-open", AppColors::textTertiary(), "No Journals Yet",
                           "Start tracking your trades by creating your first journal entry",
                           appButton("Create Journal", [] { openEditor(nullptr); }));
    }
    ui::Children rows;
    for (const TradingJournalModel& j : *journals) rows.push_back(item(j));
    return journalList(rows, [this](std::function<void()> done) {
      // The callback is passed on to the notifier, so the list learns from the reload itself when
      // it is done.
      container_->notifier(tradingJournalProvider).refresh(std::move(done));
    });
  });
  return journalListPage(
      "Smart Trade Journal", body, [] { openEditor(nullptr); }, "New journal", "add-journal");
}

}  // namespace veltaro
