/*
 * Shows a sheet in which the user picks saved MeroShare logins, sets units for each, confirms, and
 * sees how the applications went. One shared `ApplySheet` holds the rows and the rebuildable
 * parts; the sheet's closing callback owns it, and widget handlers hold weak pointers that they
 * lock on use. Logins are read one by one into rows, and a change to the credentials reloads them.
 * The apply provider's state picks the view: results, failure, or otherwise the picker. Typing
 * units refreshes just the error line and the footer, while a selection or a state change rebuilds
 * the body.
 */
#include "app/features/depository/widgets/apply_bottom_sheet.h"

#include <gtkmm/entry.h>

#include <any>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/safe_launch_url.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/depository/models/ipo_apply_form.h"
#include "app/features/depository/models/mero_share_site.h"
#include "app/features/depository/repositories/apply_repository.h"
#include "app/features/depository/widgets/credential_kit.h"
#include "app/features/depository/widgets/credential_sheets.h"

namespace veltaro {

namespace {

constexpr Color kApplyGreen = Color::hex(0x00C853);
constexpr Color kApplyRed = Color::hex(0xFF5252);
constexpr Color kApplyAmber = Color::hex(0xFFC107);
// The sentence of a call that ran out of time: the applications may have gone through.
constexpr const char* kTookTooLong = "Took too long. Check MeroShare manually.";

// State shared by the builders and callbacks below. It refers to the container by raw pointer, so
// the container must outlive the sheet. The apply flow's own state is not copied here but read
// from the provider keyed by the issue's symbol.
struct ApplySheet {
  ProviderContainer* container = nullptr;
  Gtk::Widget* anchor = nullptr;
  IpoPipelineModel issue;
  bool loading = true;
  bool loadFailed = false;
  // Number of the newest load. If the vault changes while load 1 is still reading, load 2 starts,
  // and load 1 stops at its next step because 1 no longer equals 2.
  int loadGeneration = 0;
  std::vector<ApplyAccountRow> rows;
  SheetBody body;
  // Nested inside the picker's content, so totals and the button can be redrawn without touching
  // the unit entries.
  SheetBody footer;
  // One error line for each login, keyed by credId and reused when the body is rebuilt. Entries
  // are not removed when a login disappears from the rows.
  std::map<std::string, std::unique_ptr<SheetBody>> unitErrors;
  ProviderSubscription applyWatch;
  ProviderSubscription loginsWatch;
  ui::ModalRef modal;

  ApplyNotifier& notifier() { return container->notifier(applyProvider(issue.symbol)); }
  // A reference into the provider's state, so read it afresh after anything that may change that
  // state rather than keeping it.
  const ApplyState& state() { return container->read(applyProvider(issue.symbol)); }
  bool submitting() { return std::holds_alternative<ApplySubmitting>(state()); }
  // The pointer goes stale when a load replaces `rows`. Handlers therefore capture the credId and
  // look the row up again each time, and must accept null for a login that is gone.
  ApplyAccountRow* row(const std::string& credId) {
    for (auto& r : rows)
      if (r.login->credId == credId) return &r;
    return nullptr;
  }
};
using Sheet = std::shared_ptr<ApplySheet>;

// Lists the saved MeroShare logins in vault order; rows keep their selection and units.
void loadLogins(const Sheet& s) {
  // Taken before any asynchronous work, so starting a load at once makes older ones outdated.
  const int generation = ++s->loadGeneration;
  auto repository = s->container->read(credentialsRepositoryProvider);
  std::weak_ptr<ApplySheet> weak = s;
  auto failed = [weak](const std::exception_ptr& error) {
    AppLogger::e("Apply sheet could not read the saved logins", error);
    auto s = weak.lock();
    // The state can outlive its widgets, so the body's token is tested as well as the weak pointer
    // before a rebuild.
    if (!s || !s->body.token().alive()) return;
    s->loading = false;
    s->loadFailed = true;
    s->body.rebuild();
  };
  repository->listByType(
      CredentialType::meroShare,
      [weak, generation, repository, failed](Outcome<std::vector<CredentialIndexEntry>> entries) {
        if (!entries.ok()) return failed(entries.error());
        // The lists live on the heap because the reads finish after this callback may have
        // returned; the steps share them through these pointers.
        auto logins = std::make_shared<std::vector<std::shared_ptr<const MeroShareCredential>>>();
        auto ids = std::make_shared<std::vector<std::string>>();
        for (const auto& e : entries.value()) ids->push_back(e.credId);
        // Reads the records one after another, then hands the list over.
        auto step = std::make_shared<std::function<void(std::size_t)>>();
        *step = [weak, generation, repository, failed, logins, ids, step](std::size_t i) {
          // The step function captures the pointer that owns it, which is a reference cycle. Each
          // way the walk ends, being outdated, finished or failed, clears the function to break
          // that cycle. Another way out would have to do the same.
          auto s = weak.lock();
          if (!s || !s->body.token().alive() || generation != s->loadGeneration) {
            *step = nullptr;
            return;
          }
          if (i == ids->size()) {
            // Rows are built aside and swapped in whole, so a reload that is still reading leaves
            // the old rows on screen. An empty vault gets here at once, since 0 equals the number
            // of ids.
            std::vector<ApplyAccountRow> rows;
            for (const auto& login : *logins) {
              ApplyAccountRow row{login, false, std::to_string(applyDefaultUnits(s->issue))};
              // A reload keeps what the user typed and ticked: a known login with "20" units keeps
              // "20", while a new one starts unticked with the issue's default. A login that now
              // lacks a field loses its tick.
              if (const ApplyAccountRow* old = s->row(login->credId)) {
                row.selected = old->selected && login->missingApplyFields().empty();
                row.unitsText = old->unitsText;
              }
              rows.push_back(std::move(row));
            }
            s->rows = std::move(rows);
            s->loading = false;
            s->loadFailed = false;
            s->body.rebuild();
            *step = nullptr;
            return;
          }
          // The next read starts from this one's callback, which is what keeps the rows in the
          // order of the index.
          repository->get((*ids)[i], [step, logins, failed,
                                      i](Outcome<std::shared_ptr<StoredCredential>> record) {
            // One unreadable record fails the whole load instead of showing a list with a login
            // silently left out.
            if (!record.ok()) {
              failed(record.error());
              *step = nullptr;
              return;
            }
            // A null record or one of another type is skipped, so there can be fewer rows than
            // ids.
            if (auto m = std::dynamic_pointer_cast<const MeroShareCredential>(record.value()))
              logins->push_back(m);
            if (*step) (*step)(i + 1);
          });
        };
        (*step)(0);
      });
}

void openMeroShare(const Sheet& s) {
  Gtk::Widget* anchor = s->body.holder();
  // The anchor is a raw widget pointer and the launch may report back late, so the token must be
  // tested before the snack bar uses it.
  safeLaunchUrl(meroShareSiteUrl(), {}, [anchor, alive = s->body.token()](const std::string& m) {
    if (alive.alive()) SnackBarExtension::showErrorSnackBar(MessageAnchor(anchor), m);
  });
}

// The emphasised form is for the time-out view, where this link is the main way forward.
Gtk::Widget* meroShareLink(const Sheet& s, bool emphasised) {
  std::weak_ptr<ApplySheet> weak = s;
  const Color accent = emphasised ? kKitGreen : AppColors::textSecondary();
  return ui::tap(
      ui::box(
          ui::row({ui::icon("external-link", 18, accent),
                   ui::expanded(ui::text("Open MeroShare website",
                                         AppTextStyle::text14SemiBold().color(
                                             emphasised ? kKitGreen : AppColors::textPrimary()))),
                   ui::icon("chevron-right", 18, AppColors::textTertiary())},
                  {.spacing = 10, .cross = ui::CrossAxis::center}),
          BoxStyle{.color = emphasised ? kKitGreen.withOpacityFactor(0.08) : AppColors::card(),
                   .radius = 12,
                   .padding = Insets::symmetric(14, 12),
                   .border = Border{1, emphasised ? kKitGreen.withOpacityFactor(0.4)
                                                  : AppColors::border()}}),
      [weak] {
        if (auto s = weak.lock()) openMeroShare(s);
      },
      {.name = "open-mero-share"});
}

// Asks once before sending: the applications are real and cannot be taken back here.
void confirmAndSubmit(const Sheet& s) {
  ui::Haptics::mediumImpact();
  // Built once and copied into the dialog's handler, so what is sent is the list the question was
  // worded from, even if the rows are reloaded while the dialog is open.
  auto items = buildApplyItems(s->rows);
  // With nothing to send there is no question and no submit.
  if (items.empty()) return;
  const long long units = applyTotalUnits(s->rows);
  std::string message = "Apply for " + s->issue.symbol + " with " +
                        applyTotalLine(static_cast<int>(items.size()), units);
  // The amount is optional; without one the question gives just the accounts and units.
  if (auto amount = applyTotalAmount(units, s->issue.issuePrice)) message += " (" + *amount + ")";
  message += "?";
  std::weak_ptr<ApplySheet> weak = s;
  AppDialogs::show(
      s->body.holder(), message,
      [weak, items](ui::ModalRef dialog) {
        dialog.close();
        auto s = weak.lock();
        // The sheet may have gone while the dialog was open, and then nothing is submitted.
        if (!s || !s->body.token().alive()) return;
        s->notifier().submit(items);
      },
      "Apply", "Confirm application", DialogType::info, "Cancel",
      [](ui::ModalRef dialog) { dialog.close(); });
}

Gtk::Widget* footerContent(const Sheet& s) {
  // Everything here is worked out anew on each build, so the footer has to be rebuilt after any
  // change to the rows or the apply state; it keeps no totals of its own.
  const bool submitting = s->submitting();
  const int count = applySelectedCount(s->rows);
  const long long units = applyTotalUnits(s->rows);
  ui::Children total = {ui::expanded(
      ui::text(applyTotalLine(count, units), AppTextStyle::text13SemiBold().textPrimary()))};
  if (auto amount = applyTotalAmount(units, s->issue.issuePrice)) {
    total.push_back(ui::text(*amount, AppTextStyle::text13Bold().color(kKitGreen)));
  }
  // Needs at least one selected account, no units error and no submit in progress. The last
  // condition keeps a second tap from sending the batch again.
  const bool enabled = count > 0 && !applyHasUnitsError(s->rows, s->issue) && !submitting;
  std::weak_ptr<ApplySheet> weak = s;
  return ui::column(
      {ui::padding(ui::row(total, {.cross = ui::CrossAxis::center}), Insets::symmetric(4, 4)),
       bigCtaButton({.label = applyButtonLabel(count, false),
                     .loadingLabel = applyButtonLabel(count, true),
                     .icon = "send",
                     .onPressed =
                         [weak] {
                           if (auto s = weak.lock()) confirmAndSubmit(s);
                         },
                     .loading = submitting,
                     .color = enabled ? kApplyGreen : AppColors::textTertiary(),
                     .enabled = enabled,
                     .name = "apply-submit"})},
      {.spacing = 10});
}

Gtk::Widget* unitsError(const Sheet& s, const std::string& credId) {
  const ApplyAccountRow* r = s->row(credId);
  // An unselected row shows no error, even if its units text is invalid, until it is ticked.
  if (r == nullptr || !r->selected) return ui::gap(0);
  const std::string error = applyUnitsError(r->unitsText, s->issue);
  if (error.empty()) return ui::gap(0);
  return ui::text(error, AppTextStyle::text11Medium().color(AppColors::loss()),
                  {.align = ui::TextAlign::center});
}

// Builds the entry and its error line. The text is kept as typed in the row and judged by
// `applyUnitsError`, so an empty or half-typed value is held, not corrected.
Gtk::Widget* unitsField(const Sheet& s, const ApplyAccountRow& r, bool enabled) {
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  // Set before the change handler is connected, so filling the entry does not count as typing.
  entry->set_text(r.unitsText);
  entry->set_alignment(0.5);
  entry->set_width_chars(5);
  entry->set_has_frame(false);
  entry->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  entry->set_sensitive(enabled);
  entry->set_name("units-" + r.login->credId);
  stylePlainInput(entry, AppTextStyle::text14SemiBold().textPrimary());
  std::weak_ptr<ApplySheet> weak = s;
  const std::string id = r.login->credId;
  // Rebuilds the error line and footer but not the body. A body rebuild would create a new entry
  // on every keystroke, and the user would lose focus and cursor position.
  entry->signal_changed().connect([weak, entry, id] {
    auto s = weak.lock();
    if (!s) return;
    if (ApplyAccountRow* row = s->row(id)) row->unitsText = entry->get_text();
    if (auto it = s->unitErrors.find(id); it != s->unitErrors.end()) it->second->rebuild();
    s->footer.rebuild();
  });
  // operator[] adds an empty slot the first time a login is drawn; later rebuilds find the same
  // `SheetBody` and create its content again.
  auto& errorBody = s->unitErrors[id];
  if (!errorBody) errorBody = std::make_unique<SheetBody>();
  Gtk::Widget* error = errorBody->create([weak, id]() -> Gtk::Widget* {
    auto s = weak.lock();
    return s ? unitsError(s, id) : ui::gap(0);
  });
  return ui::sized(
      ui::column(
          {ui::box(ui::row({entry, ui::text("u", AppTextStyle::text12Medium().textTertiary())},
                           {.spacing = 2, .cross = ui::CrossAxis::center}),
                   BoxStyle{.color = AppColors::container(),
                            .radius = 10,
                            .padding = Insets::symmetric(8, 4),
                            .border = Border{1, AppColors::border()}}),
           error},
          {.spacing = 2}),
      92, -1);
}

Gtk::Widget* accountRow(const Sheet& s, const ApplyAccountRow& r, bool submitting) {
  const auto missing = r.login->missingApplyFields();
  const bool complete = missing.empty();
  // A row lacking a required field is drawn unticked whatever its flag says.
  const bool selected = r.selected && complete;
  std::weak_ptr<ApplySheet> weak = s;
  const std::string id = r.login->credId;
  ui::Children text = {
      ui::text(r.login->label, AppTextStyle::text14SemiBold().textPrimary(), {.maxLines = 1}),
      ui::text(r.login->maskedSubtitle(), AppTextStyle::text12Regular().textSecondary(),
               {.maxLines = 1})};
  if (!complete) {
    // Shares the login itself, so the chip opens this record even if the rows have been replaced
    // since.
    auto login = r.login;
    text.push_back(ui::align(
        ui::tap(ui::box(ui::row({ui::icon("triangle-alert", 12, kKitAmber),
                                 ui::text(applyMissingChip(missing),
                                          AppTextStyle::text11SemiBold().color(kKitAmber))},
                                {.spacing = 4, .cross = ui::CrossAxis::center}),
                        BoxStyle{.color = kKitAmber.withOpacityFactor(0.12),
                                 .radius = 8,
                                 .padding = Insets::symmetric(8, 3)}),
                [weak, login] {
                  auto s = weak.lock();
                  if (!s) return;
                  // The saved login's sheet; its save changes the vault index, and the list
                  // reloads from there.
                  showMeroShareSheet(s->body.holder(), *s->container, login);
                },
                {.name = "complete-" + id}),
        ui::Alignment::centerLeft));
  }
  // Selection is frozen during a submit, so the ticks on screen still match the batch being sent.
  const bool canToggle = complete && !submitting;
  Gtk::Widget* check = ui::icon(selected ? "square-check" : "square", 22,
                                selected ? kKitGreen : AppColors::textTertiary());
  ui::Children line = {ui::tap(check,
                               [weak, id] {
                                 auto s = weak.lock();
                                 if (!s) return;
                                 ui::Haptics::selectionClick();
                                 if (ApplyAccountRow* row = s->row(id))
                                   row->selected = !row->selected;
                                 // The whole body is redrawn because the tick also changes the
                                 // row's border, whether its entry can be edited, its error line
                                 // and the footer's totals.
                                 s->body.rebuild();
                               },
                               {.enabled = canToggle, .tooltip = "Select", .name = "select-" + id}),
                       ui::expanded(ui::column(text, {.spacing = 3}))};
  // An incomplete login gets no units entry, and an unticked one shows its units but cannot be
  // edited.
  if (complete) line.push_back(unitsField(s, r, selected && !submitting));
  return ui::box(ui::row(line, {.spacing = 12, .cross = ui::CrossAxis::center}),
                 BoxStyle{.color = AppColors::card(),
                          .radius = 14,
                          .padding = Insets::symmetric(12, 10),
                          .border = selected ? Border{1.6, kKitGreen.withOpacityFactor(0.5)}
                                             : Border{1, AppColors::border()}});
}

Gtk::Widget* pickerContent(const Sheet& s) {
  std::weak_ptr<ApplySheet> weak = s;
  // The order of these tests matters. `rows` is empty until the first load ends, so testing it
  // before the two flags would tell the user that no accounts are saved while they are still being
  // read or after a failed read.
  if (s->loading) return ui::padding(ui::center(ui::spinner(28, kKitGreen)), Insets::all(40));
  if (s->loadFailed) {
    return ui::padding(
        ui::column({ui::center(ui::icon("circle-alert", 36, AppColors::loss())),
                    ui::text("Could not read your saved logins",
                             AppTextStyle::text15SemiBold().textPrimary(),
                             {.align = ui::TextAlign::center}),
                    ui::text("Your accounts stay saved on this device. Please try again.",
                             AppTextStyle::text12Regular().textSecondary(),
                             {.align = ui::TextAlign::center}),
                    ui::center(softButton(
                        "Retry",
                        [weak] {
                          auto s = weak.lock();
                          if (!s) return;
                          // The flags change and the body is rebuilt before the load starts, so
                          // the spinner replaces the error straight away.
                          s->loading = true;
                          s->loadFailed = false;
                          s->body.rebuild();
                          loadLogins(s);
                        },
                        "refresh-cw", kKitGreen))},
                   {.spacing = 10}),
        Insets::all(28));
  }
  if (s->rows.empty()) {
    return ui::padding(
        ui::column(
            {ui::center(ui::icon("user-round-plus", 40, AppColors::textTertiary())),
             ui::text("No MeroShare accounts saved", AppTextStyle::text15SemiBold().textPrimary(),
                      {.align = ui::TextAlign::center}),
             ui::text("Add at least one to enable auto-apply.",
                      AppTextStyle::text12Regular().textSecondary(),
                      {.align = ui::TextAlign::center}),
             ui::center(softButton(
                 "Add MeroShare login",
                 [weak] {
                   auto s = weak.lock();
                   if (!s) return;
                   // Closing makes the owning callback drop its reference; the locked `s` keeps
                   // the state alive until this handler returns.
                   s->modal.close();
                   CredentialsRoute().push();
                 },
                 "plus", kKitGreen))},
            {.spacing = 10}),
        Insets::all(28));
  }
  const bool submitting = s->submitting();
  ui::Children col = {ui::text("Choose accounts", AppTextStyle::text15SemiBold().textPrimary()),
                      ui::text("Tap to select. Edit the quantity per account.",
                               AppTextStyle::text12Regular().textSecondary())};
  for (const auto& r : s->rows) col.push_back(accountRow(s, r, submitting));
  // Created through its own body, which is what lets the units handler rebuild the footer alone.
  col.push_back(s->footer.create([weak]() -> Gtk::Widget* {
    auto s = weak.lock();
    return s ? footerContent(s) : ui::gap(0);
  }));
  return ui::padding(ui::column(col, {.spacing = 10}), Insets::symmetric(20, 16));
}

Gtk::Widget* twoButtons(Gtk::Widget* first, Gtk::Widget* second) {
  return ui::row({ui::expanded(first), ui::expanded(second)}, {.spacing = 10});
}

Gtk::Widget* resultsContent(const Sheet& s, const ApplyBatchResult& batch) {
  // Green and red are for a batch that wholly succeeded or wholly failed; any other kind, such as
  // a mixed one, gets amber.
  const ApplySummary summary = applySummary(batch);
  const Color color = summary.kind == ApplySummaryKind::allSucceeded ? kApplyGreen
                      : summary.kind == ApplySummaryKind::allFailed  ? kApplyRed
                                                                     : kApplyAmber;
  const char* icon = summary.kind == ApplySummaryKind::allSucceeded ? "circle-check"
                     : summary.kind == ApplySummaryKind::allFailed  ? "circle-x"
                                                                    : "triangle-alert";
  ui::Children col = {ui::box(
      ui::row({ui::icon(icon, 22, color),
               ui::expanded(ui::text(summary.text, AppTextStyle::text15SemiBold().color(color)))},
              {.spacing = 10, .cross = ui::CrossAxis::center}),
      BoxStyle{.color = color.withOpacityFactor(0.12),
               .radius = 14,
               .padding = Insets::all(14),
               .border = Border{1, color.withOpacityFactor(0.4)}})};
  for (const auto& result : batch.results) {
    const ApplyAccountRow* r = s->row(result.credId);
    // Labels come from the rows as they are now, so a login removed since the submit shows as
    // "Unknown" but its result is still listed.
    const std::string label = r ? r->login->label : "Unknown";
    ui::Children text = {ui::text(label, AppTextStyle::text14SemiBold().textPrimary())};
    // A message takes precedence over the success line, even when `ok` is set. A failure without a
    // message shows just the label and the red icon.
    if (result.error && !result.error->empty()) {
      text.push_back(ui::text(*result.error, AppTextStyle::text12Regular().textSecondary()));
    } else if (result.ok) {
      text.push_back(
          ui::text("Applied successfully", AppTextStyle::text12Regular().textSecondary()));
    }
    col.push_back(ui::padding(ui::row({ui::icon(result.ok ? "circle-check" : "circle-x", 20,
                                                result.ok ? kApplyGreen : kApplyRed),
                                       ui::expanded(ui::column(text, {.spacing = 2}))},
                                      {.spacing = 10}),
                              Insets::symmetric(4, 6)));
  }
  std::weak_ptr<ApplySheet> weak = s;
  col.push_back(meroShareLink(s, false));
  col.push_back(twoButtons(softButton(
                               "View in History",
                               [weak] {
                                 auto s = weak.lock();
                                 if (!s) return;
                                 s->modal.close();
                                 ApplyHistoryRoute().push();
                               },
                               "history", kKitGreen),
                           bigCtaButton({.label = "Done",
                                         .onPressed =
                                             [weak] {
                                               if (auto s = weak.lock()) s->modal.close();
                                             },
                                         .name = "apply-done"})));
  return ui::padding(ui::column(col, {.spacing = 10}), Insets::symmetric(20, 16));
}

Gtk::Widget* failureContent(const Sheet& s, const std::string& message) {
  std::weak_ptr<ApplySheet> weak = s;
  // After a time-out the applications may have gone through: checking MeroShare, not applying
  // again, is the way on.
  const bool mayHaveGoneThrough = message == kTookTooLong;
  ui::Children col = {
      ui::box(ui::row({ui::icon("circle-alert", 22, kApplyRed),
                       ui::expanded(ui::text(message, AppTextStyle::text14Medium().textPrimary()))},
                      {.spacing = 10, .cross = ui::CrossAxis::center}),
              BoxStyle{.color = kApplyRed.withOpacityFactor(0.10),
                       .radius = 14,
                       .padding = Insets::all(14),
                       .border = Border{1, kApplyRed.withOpacityFactor(0.35)}})};
  if (mayHaveGoneThrough) {
    col.push_back(ui::text(
        "Your applications may still have gone through. Check them on MeroShare before applying "
        "again.",
        AppTextStyle::text12Regular().textSecondary()));
  }
  col.push_back(meroShareLink(s, mayHaveGoneThrough));
  Gtk::Widget* close = softButton(
      "Close",
      [weak] {
        if (auto s = weak.lock()) s->modal.close();
      },
      "x", AppColors::textSecondary());
  // Close stands alone after a time-out, because a Retry could send applications that have already
  // been received.
  if (mayHaveGoneThrough) {
    col.push_back(close);
  } else {
    col.push_back(twoButtons(close, bigCtaButton({.label = "Retry",
                                                  .icon = "refresh-cw",
                                                  .onPressed =
                                                      [weak] {
                                                        // Resets the apply flow but leaves `rows` alone, so
                                                        // the ticks and units are still there when the
                                                        // picker comes back.
                                                        if (auto s = weak.lock())
                                                          s->notifier().reset();
                                                      },
                                                  .name = "apply-retry"})));
  }
  return ui::padding(ui::column(col, {.spacing = 10}), Insets::symmetric(20, 16));
}

// The issue's title, price line and close button over a divider; it stays in view while the body
// under it scrolls.
Gtk::Widget* sheetHeader(const Sheet& s) {
  std::weak_ptr<ApplySheet> weak = s;
  std::string line = "Issue Price " + s->issue.issuePriceDisplay();
  // A minimum of 10 adds "Min 10 units" to the price line; zero or less adds nothing.
  if (s->issue.minApplyUnits > 0) {
    line += "  \u00B7  Min " + std::to_string(s->issue.minApplyUnits) + " units";
  }
  Gtk::Widget* header = ui::padding(
      ui::row(
          {ui::expanded(ui::column(
               {ui::text("Apply for " + s->issue.symbol, AppTextStyle::text18Bold().textPrimary()),
                ui::text(s->issue.company, AppTextStyle::text13Medium().textSecondary()),
                ui::text(line, AppTextStyle::text12Regular().textTertiary())},
               {.spacing = 2})),
           ui::tap(ui::icon("x", 20, AppColors::textSecondary()),
                   [weak] {
                     if (auto s = weak.lock()) s->modal.close();
                   },
                   {.tooltip = "Close", .name = "apply-close"})}),
      Insets::only(4, 20, 12, 20));
  // The overlay draws the drag handle above it.
  return ui::column({header, ui::divider({.thickness = 0.5, .color = AppColors::border()})});
}

Gtk::Widget* sheetContent(const Sheet& s) {
  Gtk::Widget* body = nullptr;
  const ApplyState& state = s->state();
  // Every state other than results and failure shows the picker, including a running submit, which
  // appears there as a disabled form with a loading button.
  if (const auto* results = std::get_if<ApplyResults>(&state)) {
    body = resultsContent(s, results->batch);
  } else if (const auto* failed = std::get_if<ApplyFailed>(&state)) {
    body = failureContent(s, failed->message);
  } else {
    body = pickerContent(s);
  }
  return body;
}

}  // namespace

void showApplyBottomSheet(Gtk::Widget* context, ProviderContainer& container,
                          const IpoPipelineModel& issue, std::function<void()> done) {
  // Callbacks other than the closing one capture `weak`. A strong pointer in a watch or builder
  // stored inside this state would make it own itself and never be freed.
  auto s = std::make_shared<ApplySheet>();
  s->container = &container;
  s->anchor = context;
  s->issue = issue;
  std::weak_ptr<ApplySheet> weak = s;
  s->applyWatch = container.listen(applyProvider(issue.symbol), [weak](const ApplyState&) {
    auto s = weak.lock();
    if (!s) return;
    s->body.rebuild();
  });
  s->loginsWatch = container.listen(
      credentialsProvider, [weak](const AppState<std::vector<CredentialIndexEntry>>& state) {
        auto s = weak.lock();
        // States that carry no data are ignored, so a credentials refresh in progress does not
        // start a load.
        if (s && state.data() != nullptr) loadLogins(s);
      });
  s->modal = showKitSheet(
      context, s->body,
      [weak]() -> Gtk::Widget* {
        auto s = weak.lock();
        return s ? sheetContent(s) : ui::gap(0);
      },
      [s, done](std::any) mutable {
        // Releasing the sheet's state closes its watches, which drops the apply flow.
        s->applyWatch.close();
        // Both watches are closed before the reference is dropped and before `done` runs, so
        // neither can start a rebuild or a load on a closed sheet.
        s->loginsWatch.close();
        s.reset();
        if (done) done();
      },
      {.drag = SheetDrag{.initial = 0.85, .min = 0.5, .max = 0.95},
       .header = [weak]() -> Gtk::Widget* {
         auto s = weak.lock();
         return s ? sheetHeader(s) : ui::gap(0);
       }});
  // Started after the sheet is shown, because the load's callbacks give up unless the body's token
  // is alive.
  loadLogins(s);
}

}  // namespace veltaro
