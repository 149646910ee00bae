/*
 * Runs the sheets that add or edit a BOID account, a MeroShare login and a TMS login, and the
 * sheet that picks a bank for a MeroShare login. Each sheet keeps its state in a shared struct
 * that the sheet's closed callback owns, while the widgets' handlers hold it weakly. A handler
 * changes that state and calls body.rebuild(), which makes the content again from it. Saves and
 * loads end in callbacks that ask body.token() whether the sheet is still open before they touch
 * it. The BOID sheet writes to the repository and then invalidates credentialsProvider; the two
 * login sheets save through that provider's notifier.
 */
#include "app/features/depository/widgets/credential_sheets.h"

#include <any>
#include <map>

#include "app/core/errors/message_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/toolkit.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/auth/notifiers/credentials_notifier.h"
#include "app/features/depository/models/credential_forms.h"
#include "app/features/depository/widgets/credential_kit.h"

namespace veltaro {

namespace {

using Ctl = std::shared_ptr<TextController>;

Ctl controller(const std::string& text = {}) {
  return std::make_shared<TextController>(text);
}

// ----- BOID sheet -----

struct BoidSheet {
  // Not owned: the container has to outlive the sheet and any save still running.
  ProviderContainer* container = nullptr;
  // The widget the sheet was opened from. The success message is shown there because the sheet
  // itself is closing by then.
  Gtk::Widget* anchor = nullptr;
  // The record being edited, or null when a new one is added. It is not changed here; the edited
  // values live in the controllers below.
  std::shared_ptr<const BoidCredential> existing;
  Ctl label;
  Ctl boid;
  // Both errors are set by boidSubmit and shown by the next build of the content. An empty
  // optional means that the field passed.
  std::optional<std::string> labelError;
  std::optional<std::string> boidError;
  // True from a valid press until the save has failed. It turns the button into a spinner and
  // blocks a second submit, so a path that leaves the sheet open has to set it back.
  bool saving = false;
  SheetBody body;
  ui::ModalRef modal;
  bool editing() const { return existing != nullptr; }
};

// Common end of the listing, reading and writing steps when one of them fails. The sheet stays
// open with what was typed, ready for another press.
void boidFailed(const std::shared_ptr<BoidSheet>& s, const std::exception_ptr& error) {
  // Logged before the check below, so a failure is recorded even if the sheet was closed while the
  // save was running.
  AppLogger::e("BOID save failed", error, currentStackTrace());
  if (!s->body.token().alive()) return;
  // Has to come before the rebuild, which reads the flag; otherwise the spinner would stay and the
  // button would remain inactive.
  s->saving = false;
  ui::Haptics::heavyImpact();
  SnackBarExtension::showErrorSnackBar(MessageAnchor(s->body.holder()),
                                       "Could not save. Please try again.");
  s->body.rebuild();
}

// Writes the checked values, either over the existing record or as a new one, and ends both ways
// in the same `finish`. Expects a trimmed label and a normalized BOID, as boidSubmit passes them.
void boidWrite(const std::shared_ptr<BoidSheet>& s, const std::string& label,
               const std::string& boid) {
  auto repository = s->container->read(credentialsRepositoryProvider);
  auto finish = [s](Outcome<void> written) {
    if (!written.ok()) return boidFailed(s, written.error());
    try {
      // Done before asking whether the sheet is still open: the record has been written either
      // way, and the lists on the page have to show it.
      s->container->invalidate(credentialsProvider);
    } catch (...) {
      // The lists reload on their next read.
    }
    if (!s->body.token().alive()) return;
    kitHapticSuccess([s] {
      if (!s->body.token().alive()) return;
      Gtk::Widget* anchor = s->anchor;
      const bool editing = s->editing();
      // The value ends up in the callback of showBoidSheet, where true is reported as saved.
      s->modal.close(true);
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(anchor),
                                             editing ? "Account updated" : "Account added");
    });
  };
  if (s->editing()) {
    // An edit replaces both fields, even if only one of them was changed.
    repository->replaceFields(s->existing->credId, {{"label", label}, {"boid", boid}}, finish);
  } else {
    repository->add(
        label, CredentialType::boid, {{"boid", boid}},
        [finish](Outcome<std::shared_ptr<StoredCredential>> added) {
          // Adding yields the stored record, which is not needed here; it is reduced to success or
          // failure so that `finish` can serve both ways.
          finish(added.ok() ? Outcome<void>::success() : Outcome<void>::failure(added.error()));
        });
  }
}

// Checks the two fields, then compares the BOID with those already saved, and only then writes.
// The comparison needs one asynchronous read per record, so the work goes on in callbacks after
// this function has returned. Closing the sheet meanwhile does not stop the chain; it only
// silences its messages.
void boidSubmit(const std::shared_ptr<BoidSheet>& s) {
  // Both checks run before either result is looked at, so that one press shows both errors.
  s->labelError = nicknameError(s->label->text(), "account");
  s->boidError = boidError(s->boid->text(), "Enter your BOID");
  if (s->labelError || s->boidError) {
    ui::Haptics::heavyImpact();
    s->body.rebuild();
    return;
  }
  // Taken once at the press: the comparison and the write use these copies, whatever happens to
  // the controllers in the meantime.
  const std::string label = trimmed(s->label->text());
  const std::string boid = BoidCredential::normalize(s->boid->text());
  s->saving = true;
  s->body.rebuild();
  auto repository = s->container->read(credentialsRepositoryProvider);
  repository->listByType(
      CredentialType::boid,
      [s, repository, label, boid](Outcome<std::vector<CredentialIndexEntry>> listed) {
        // Without the list it cannot be told whether the BOID is a duplicate, so the save ends
        // here and nothing is written.
        if (!listed.ok()) return boidFailed(s, listed.error());
        auto entries =
            std::make_shared<std::vector<CredentialIndexEntry>>(std::move(listed).value());
        // Reads the saved BOIDs one after another; the edited record itself is skipped.
        auto step = std::make_shared<std::function<void(std::size_t)>>();
        *step = [s, repository, label, boid, entries, step](std::size_t i) {
          // The function stored in `step` captures `step` itself, which keeps it alive between two
          // reads but also makes it own itself. Each way out of the scan therefore sets *step to
          // null; a new way out has to do the same, or the closure and the sheet's state are never
          // freed.
          if (i >= entries->size()) {
            // Clearing the step ends this very closure: keep what it needs first.
            auto sheet = s;
            const std::string l = label, b = boid;
            *step = nullptr;
            return boidWrite(sheet, l, b);
          }
          const CredentialIndexEntry& entry = (*entries)[i];
          // Otherwise saving an edit with an unchanged BOID would find its own record and be
          // refused. With three records and the second one edited, the scan reads index 0, passes
          // over 1, reads 2 and writes at 3.
          if (s->existing && entry.credId == s->existing->credId) return (*step)(i + 1);
          repository->get(entry.credId,
                          [s, boid, step, i](Outcome<std::shared_ptr<StoredCredential>> got) {
                            // A record that cannot be read might hold the same BOID, so the save
                            // fails here and does not pass over it.
                            if (!got.ok()) {
                              *step = nullptr;
                              return boidFailed(s, got.error());
                            }
                            // The cast gives null for a record of another type, and such a record
                            // counts as no match.
                            auto saved = std::dynamic_pointer_cast<BoidCredential>(got.value());
                            // The left side was normalized when this sheet saved it and the right
                            // side was normalized above, so a plain comparison is enough.
                            if (saved && saved->boid == boid) {
                              *step = nullptr;
                              // The duplicate has already stopped the write; with the sheet gone
                              // there is nobody left to tell.
                              if (!s->body.token().alive()) return;
                              s->saving = false;
                              ui::Haptics::heavyImpact();
                              SnackBarExtension::showErrorSnackBar(MessageAnchor(s->body.holder()),
                                                                   "This BOID is already saved.");
                              s->body.rebuild();
                              return;
                            }
                            (*step)(i + 1);
                          });
        };
        (*step)(0);
      });
}

// A compact sheet as high as its content: the header row and, with no divider between, the
// fields and the call-to-action.
Gtk::Widget* boidContent(const std::shared_ptr<BoidSheet>& s) {
  // The handlers below are kept by the widgets, so they hold the sheet weakly and do nothing once
  // it is gone.
  std::weak_ptr<BoidSheet> weak = s;
  // `validate` lets each press through because boidSubmit does its own checks and shows the errors
  // itself. The close button closes with false, which the caller can tell apart from a save (true)
  // and from a dismissed sheet (no value).
  KitSheetParts parts{.title = s->editing() ? "Edit account" : "Add account",
                      .subtitle = "Name it and enter the 16-digit BOID",
                      .icon = "id-card",
                      .accent = kKitGreen,
                      .ctaLabel = s->editing() ? "Save changes" : "Add account",
                      .saving = s->saving,
                      .children = {kitField({.controller = s->label,
                                             .label = "Account name",
                                             .hint = "Mine / Dad / Sister\u2026",
                                             .icon = "user",
                                             .accent = kKitGreen,
                                             .next = true,
                                             .autofocus = !s->editing(),
                                             .error = s->labelError,
                                             .name = "boid-label"}),
                                   kitField({.controller = s->boid,
                                             .label = "BOID (Demat number)",
                                             .hint = "16 digits, starts with 130",
                                             .icon = "hash",
                                             .accent = kKitGreen,
                                             .numeric = true,
                                             .digitsOnly = true,
                                             .maxLength = 16,
                                             .counter = false,
                                             .error = s->boidError,
                                             .name = "boid-number"})},
                      .onClose =
                          [weak] {
                            if (auto s = weak.lock()) s->modal.close(false);
                          },
                      .validate = [] { return true; },
                      .onSubmit =
                          [weak] {
                            // Looks at the flag at the time of the press, not at the time of the
                            // build, so a press that arrives before the button has been redrawn
                            // does not start a second save.
                            if (auto s = weak.lock(); s && !s->saving) boidSubmit(s);
                          }};
  // Built while `parts` is still whole, since the form takes it over on the next line.
  Gtk::Widget* header = ui::padding(kitSheetTitleRow(parts), Insets::only(4, 20, 0, 20));
  return ui::column({header, kitSheetForm(std::move(parts))});
}

// ----- The MeroShare and TMS sheets -----

// What the two login sheets share: field errors from the last press, the saving flag and the
// sheet itself.
struct LoginSheet {
  ProviderContainer* container = nullptr;
  Gtk::Widget* anchor = nullptr;
  // Keyed by field, such as "dpId" or "password". The keys written by the validation have to be
  // the ones the content asks for, or an error blocks the save without being seen. A key can be
  // present without a message, which means that the field was checked and passed.
  std::map<std::string, std::optional<std::string>> errors;
  bool saving = false;
  SheetBody body;
  ui::ModalRef modal;

  std::optional<std::string> error(const std::string& key) const {
    // A field that was not checked and one that passed look the same to the caller: no error.
    auto it = errors.find(key);
    return it == errors.end() ? std::nullopt : it->second;
  }
  // Shows the errors of this press; true when there are none.
  bool passed() {
    bool ok = true;
    for (const auto& [key, message] : errors) ok = ok && !message.has_value();
    // Rebuilds on success too, so that the errors of an earlier press disappear.
    body.rebuild();
    return ok;
  }
};

// The end of a save: on success the kit's haptic, the sheet closes and `savedText` shows on the
// page; on failure the log line, a heavy impact and the error, with the sheet left open.
CredentialsDone finishSave(const std::shared_ptr<LoginSheet>& s, std::string failedLog,
                           std::string savedText) {
  // The returned callback owns the sheet's state, so it can still look at the token when the sheet
  // is closed before the save ends. The texts are chosen by the caller at the press and carried
  // along as copies.
  return [s, failedLog, savedText](Outcome<void> saved) {
    if (!saved.ok()) {
      AppLogger::e(failedLog, saved.error(), currentStackTrace());
      // From here on the callback works on the open sheet: the flag, the message and the rebuild
      // mean nothing after it has closed.
      if (!s->body.token().alive()) return;
      s->saving = false;
      ui::Haptics::heavyImpact();
      SnackBarExtension::showErrorSnackBar(MessageAnchor(s->body.holder()),
                                           "Could not save. Please try again.");
      s->body.rebuild();
      return;
    }
    // After a save that outlived its sheet there is no haptic and no message; the record is stored
    // all the same.
    if (!s->body.token().alive()) return;
    kitHapticSuccess([s, savedText] {
      if (!s->body.token().alive()) return;
      Gtk::Widget* anchor = s->anchor;
      s->saving = false;
      // Closes without a value, since the callers of the login sheets are told only that the sheet
      // has closed.
      s->modal.close();
      SnackBarExtension::showSuccessSnackBar(MessageAnchor(anchor), savedText);
    });
  };
}

struct MeroShareSheet : LoginSheet {
  // Null when a new login is added. Its secrets are used where a replace flag is off, but they are
  // not put into an input.
  std::shared_ptr<const MeroShareCredential> existing;
  // The controllers live here and not in the widgets, so typed text survives the rebuilds. Those
  // of the three secrets start empty even for an edit.
  Ctl label, dpId, username, boid, password, pin, crn;
  // On: the text in the input counts. Off: the stored value does, and the field shows its tile.
  // All three are on for a new login.
  bool replacePassword = false, replacePin = false, replaceCrn = false;
  // Holds only the secrets whose eye button has been pressed; one that is missing is hidden.
  std::map<std::string, bool> obscured;
  // Set and reset together with the name below. With both empty the bank is left to the automatic
  // pick.
  std::optional<long long> bankId;
  std::optional<std::string> bankName;

  bool editing() const { return existing != nullptr; }
  // The password a save made now would leave in the record: the typed one if it is being replaced,
  // otherwise the stored one, and empty if there is neither. The PIN and the CRN follow the same
  // rule.
  std::string effPassword() const {
    return replacePassword ? password->text() : (existing ? existing->password : "");
  }
  std::string effPin() const {
    return replacePin ? pin->text() : (existing ? existing->transactionPin : "");
  }
  std::string effCrn() const {
    // The CRN is trimmed, while password and PIN are taken exactly as typed, because a space can
    // be part of a password.
    return replaceCrn ? trimmed(crn->text()) : (existing ? existing->crn : "");
  }
  bool isObscured(const std::string& key) const {
    auto it = obscured.find(key);
    return it == obscured.end() || it->second;
  }
};

// Fills the errors for this press and shows them, and returns whether the login can be saved. Runs
// before meroSubmit, which does not check again.
bool meroValidate(const std::shared_ptr<MeroShareSheet>& s) {
  auto& e = s->errors;
  // Starts from nothing, so a secret whose input has since been closed does not keep an old error
  // that would block the save.
  e.clear();
  e["label"] = nicknameError(s->label->text(), "account");
  e["dpId"] = dpIdError(s->dpId->text());
  e["boid"] = boidError(s->boid->text(), "Required");
  e["username"] = requiredError(s->username->text());
  const bool editing = s->editing();
  // A secret that shows its tile is kept as it is, so there is nothing to check. The last argument
  // says whether a value is already stored; `editing` comes first in it because `existing` is null
  // for a new login.
  if (kitSecretShowsInput(editing, s->replacePassword))
    e["password"] = secretError(s->password->text(), "Password", editing,
                                editing && !s->existing->password.empty());
  if (kitSecretShowsInput(editing, s->replacePin))
    e["pin"] = secretError(s->pin->text(), "Transaction PIN", editing,
                           editing && !s->existing->transactionPin.empty());
  if (kitSecretShowsInput(editing, s->replaceCrn))
    e["crn"] = secretError(s->crn->text(), "CRN", editing, editing && !s->existing->crn.empty());
  return s->passed();
}

// Starts the save and returns; finishSave's callback ends it. Expects the fields to have passed
// meroValidate.
void meroSubmit(const std::shared_ptr<MeroShareSheet>& s) {
  // Set and drawn before the notifier is called, so the button is already inactive should the
  // callback come at once and reset it.
  s->saving = true;
  s->body.rebuild();
  auto finish = finishSave(s, "MeroShare save failed",
                           s->editing() ? "MeroShare updated" : "MeroShare saved");
  auto& notifier = s->container->notifier(credentialsProvider);
  const std::string boid = BoidCredential::normalize(s->boid->text());
  if (!s->editing()) {
    // A new login takes the secrets straight from the inputs, which are the only source here.
    // Names and numbers lose the spaces around them.
    MeroShareLogin login;
    login.label = trimmed(s->label->text());
    login.dpId = trimmed(s->dpId->text());
    login.username = trimmed(s->username->text());
    login.password = s->password->text();
    login.transactionPin = s->pin->text();
    login.crn = trimmed(s->crn->text());
    login.boid = boid;
    login.bankId = s->bankId;
    login.bankName = s->bankName;
    notifier.addMeroShare(login, finish);
    return;
  }
  MeroShareEdit edit;
  edit.label = s->label->text();
  edit.dpId = s->dpId->text();
  edit.username = s->username->text();
  edit.boid = boid;
  // Passed on even when empty, so that going back to the automatic pick reaches the edit as well
  // as a new choice does.
  edit.bankId = s->bankId;
  edit.bankName = s->bankName;
  // Only a secret whose flag is on is put into the edit. With just the PIN being replaced,
  // `transactionPin` is set while `password` and `crn` stay unset.
  if (s->replacePassword) edit.password = s->password->text();
  if (s->replacePin) edit.transactionPin = s->pin->text();
  if (s->replaceCrn) edit.crn = s->crn->text();
  notifier.replaceFields(s->existing->credId, meroShareEditFields(edit), finish);
}

// Opens the bank picker for the login as it stands in the form, saved or not. Listing the banks
// takes a complete login, so the fields are looked through first and the missing ones are named in
// a message.
void meroChooseBank(const std::shared_ptr<MeroShareSheet>& s) {
  // Uses the effective secrets, so an edit that leaves the stored password alone does not count it
  // as missing, although its input is empty.
  const auto missing = missingDraftFields({.label = s->label->text(),
                                           .dpId = s->dpId->text(),
                                           .boid = s->boid->text(),
                                           .username = s->username->text(),
                                           .password = s->effPassword(),
                                           .transactionPin = s->effPin(),
                                           .crn = s->effCrn()});
  if (!missing.empty()) {
    ui::Haptics::heavyImpact();
    SnackBarExtension::showErrorSnackBar(MessageAnchor(s->body.holder()),
                                         missingDraftMessage(missing));
    // Nothing was changed, so the sheet needs no rebuild.
    return;
  }
  // A temporary record that only carries the form's values to the picker. It is not stored here,
  // and the form keeps its own text.
  MeroShareCredential draft;
  const DateTime now = DateTime::now();
  // A login that has not been saved has no id yet, so a fixed one stands in for it.
  draft.credId = s->existing ? s->existing->credId : "draft";
  const std::string label = trimmed(s->label->text());
  // The nickname is not needed to list banks, but the draft still gets one when the field is
  // blank.
  draft.label = label.empty() ? "Draft" : label;
  draft.createdAt = s->existing ? s->existing->createdAt : now;
  draft.updatedAt = now;
  draft.dpId = trimmed(s->dpId->text());
  draft.username = trimmed(s->username->text());
  draft.password = s->effPassword();
  draft.transactionPin = s->effPin();
  draft.crn = s->effCrn();
  draft.boid = BoidCredential::normalize(s->boid->text());
  std::weak_ptr<MeroShareSheet> weak = s;
  showBankPickerSheet(s->body.holder(), *s->container, draft, s->bankId,
                      [weak](std::optional<MeroShareBank> bank) {
                        auto s = weak.lock();
                        // No bank means that the picker was closed without a choice, and the
                        // earlier one is kept. The sheet below can also have gone while the picker
                        // was open.
                        if (!s || !bank || !s->body.token().alive()) return;
                        // Only the form's state changes here; the bank is stored when the login
                        // itself is saved.
                        s->bankId = bank->id;
                        s->bankName = bank->name;
                        s->body.rebuild();
                      });
}

// The chosen bank in a card that opens the picker; it ends in a chevron, or, with a bank chosen,
// in a close button that goes back to the automatic pick. The button lies over the card's end
// (a button inside the card's own would never get its press).
Gtk::Widget* bankRow(const std::shared_ptr<MeroShareSheet>& s) {
  // Both the card and the clear button use this weak pointer, so neither keeps the sheet alive.
  std::weak_ptr<MeroShareSheet> weak = s;
  // Decides three things that belong together: the violet edge, the blank at the card's end and
  // the clear button that covers it.
  const bool chosen = bankChosen(s->bankId, s->bankName);
  // Used for the chevron, the blank and the clear icon alike, so the text column keeps its width
  // when a bank is chosen or cleared.
  constexpr int kEndSize = 18;
  Gtk::Widget* card = ui::box(
      ui::row({ui::icon("landmark", 18, kKitViolet),
               ui::expanded(ui::column(
                   {ui::text(bankRowTitle(s->bankId, s->bankName),
                             AppTextStyle::text14SemiBold().color(AppColors::textPrimary())),
                    ui::text(bankRowSubtitle(s->bankId, s->bankName),
                             AppTextStyle::text12Regular().color(AppColors::textSecondary()))},
                   {.spacing = 2})),
               chosen ? ui::sized(ui::gap(0), kEndSize, kEndSize)
                      : ui::icon("chevron-right", kEndSize, AppColors::textTertiary())},
              {.spacing = 10, .cross = ui::CrossAxis::center}),
      BoxStyle{
          .color = AppColors::container(),
          .radius = 14,
          .padding = Insets::symmetric(12, 12),
          .border = Border{1, chosen ? kKitViolet.withOpacityFactor(0.40) : AppColors::border()}});
  Gtk::Widget* pressable = pressableCard(
      card,
      [weak] {
        if (auto s = weak.lock()) meroChooseBank(s);
      },
      {}, "bank-row");
  Gtk::Widget* row = pressable;
  if (chosen) {
    Gtk::Widget* clear = ui::tap(ui::icon("x", kEndSize, AppColors::textSecondary()),
                                 [weak] {
                                   auto s = weak.lock();
                                   if (!s) return;
                                   // Id and name go together; with only one of them reset, the row
                                   // could still count as chosen.
                                   s->bankId.reset();
                                   s->bankName.reset();
                                   s->body.rebuild();
                                 },
                                 {.tooltip = "Use auto pick", .name = "bank-auto"});
    // End, centre and a margin of 12, the same as the card's padding, put the button exactly over
    // the blank that was left for it.
    clear->set_halign(Gtk::ALIGN_END);
    clear->set_valign(Gtk::ALIGN_CENTER);
    clear->set_margin_end(12);
    // The button comes second and so lies on top, where it gets the press before the card does.
    row = ui::stack({pressable, clear});
  }
  return ui::column({ui::row({ui::icon("landmark", 13, AppColors::textTertiary()),
                              ui::text("BANK ACCOUNT", AppTextStyle::text11Medium().color(
                                                           AppColors::textTertiary()))},
                             {.spacing = 6}),
                     ui::gap(8), row});
}

// Serves the three secrets with one set of handlers. `flag` is a pointer to the member that the
// field switches, so the handler can change it on the sheet found at the time of the press. `key`
// ties the rest together: with "pin" it finds the error, the hidden state and the widget name
// "mero-pin", and it has to match the key used by meroValidate.
Gtk::Widget* meroSecret(const std::shared_ptr<MeroShareSheet>& s, const std::string& key,
                        const std::string& label, const std::string& hint, const std::string& icon,
                        const Ctl& ctl, bool replacing, bool stored, bool MeroShareSheet::*flag,
                        bool digits, int maxLength) {
  std::weak_ptr<MeroShareSheet> weak = s;
  return kitSecretField({.controller = ctl,
                         .label = label,
                         .hint = hint,
                         .icon = icon,
                         .accent = kKitViolet,
                         .isEditing = s->editing(),
                         .replacing = replacing,
                         .hasSaved = s->editing() && stored,
                         .obscured = s->isObscured(key),
                         .numeric = digits,
                         .digitsOnly = digits,
                         .maxLength = maxLength,
                         .error = s->error(key),
                         .name = "mero-" + key,
                         .setReplacing =
                             [weak, flag, key](bool on) {
                               auto s = weak.lock();
                               // The sheet can have gone between the build of this button and its
                               // press.
                               if (!s) return;
                               (*s).*flag = on;
                               // The old error belonged to the input that is being opened or
                               // closed, so it goes before the content is built again.
                               s->errors.erase(key);
                               s->body.rebuild();
                             },
                         .toggleObscured =
                             [weak, key] {
                               auto s = weak.lock();
                               if (!s) return;
                               // The first press finds no entry, reads it as hidden and stores
                               // false, which shows the text. The right side of the assignment is
                               // evaluated first; were obscured[key] created before it, the new
                               // entry would be false and the first press would change nothing.
                               s->obscured[key] = !s->isObscured(key);
                               s->body.rebuild();
                             }});
}

// The title row stays in view over the scrolling form.
Gtk::Widget* meroHeader(const std::shared_ptr<MeroShareSheet>& s) {
  // The header is not part of what body.rebuild() makes again. It can show only what stays the
  // same while the sheet is open, such as whether this is an edit.
  std::weak_ptr<MeroShareSheet> weak = s;
  return kitSheetHeader({.title = s->editing() ? "Edit MeroShare" : "Add MeroShare",
                         .subtitle = "Used to apply for IPOs & import your portfolio",
                         .icon = "briefcase",
                         .accent = kKitViolet,
                         .onClose = [weak] {
                           if (auto s = weak.lock()) s->modal.close();
                         }});
}

// Builds the form from the current state: plain fields, the three secrets, the bank row and the
// button. The header is a separate piece, so only the parts that the form reads are filled in.
Gtk::Widget* meroContent(const std::shared_ptr<MeroShareSheet>& s) {
  std::weak_ptr<MeroShareSheet> weak = s;
  // Null for a new login, which is why each use below tests it before asking whether a secret is
  // stored.
  const auto* e = s->existing.get();
  return kitSheetForm(
      {.accent = kKitViolet,
       .ctaLabel = s->editing() ? "Save changes" : "Add MeroShare",
       .saving = s->saving,
       .children =
           {kitField({.controller = s->label,
                      .label = "Nickname",
                      .hint = "Mine / Dad / Sister\u2026",
                      .icon = "user",
                      .accent = kKitViolet,
                      .next = true,
                      .autofocus = !s->editing(),
                      .error = s->error("label"),
                      .name = "mero-label"}),
            kitField({.controller = s->dpId,
                      .label = "DP ID",
                      .hint = "5 digits",
                      .icon = "building-2",
                      .accent = kKitViolet,
                      .numeric = true,
                      .next = true,
                      .maxLength = 5,
                      .error = s->error("dpId"),
                      .name = "mero-dpId"}),
            kitField({.controller = s->boid,
                      .label = "BOID (Demat number)",
                      .hint = "16 digits, starts with 130",
                      .icon = "hash",
                      .accent = kKitViolet,
                      .numeric = true,
                      .next = true,
                      .digitsOnly = true,
                      .maxLength = 16,
                      .error = s->error("boid"),
                      .name = "mero-boid"}),
            kitField({.controller = s->username,
                      .label = "Username",
                      .hint = "Your MeroShare username",
                      .icon = "at-sign",
                      .accent = kKitViolet,
                      .next = true,
                      .error = s->error("username"),
                      .name = "mero-username"}),
            meroSecret(s, "password", "Password", "", "lock", s->password, s->replacePassword,
                       e && !e->password.empty(), &MeroShareSheet::replacePassword, false, 0),
            meroSecret(s, "pin", "Transaction PIN", "4 digits", "key-round", s->pin, s->replacePin,
                       e && !e->transactionPin.empty(), &MeroShareSheet::replacePin, true, 4),
            meroSecret(s, "crn", "CRN", "Your CRN number", "file-key", s->crn, s->replaceCrn,
                       e && !e->crn.empty(), &MeroShareSheet::replaceCrn, false, 0),
            bankRow(s)},
       .validate =
           [weak] {
             auto s = weak.lock();
             // A sheet that has gone counts as not valid, so the press ends without a submit.
             return s && meroValidate(s);
           },
       .onSubmit =
           [weak] {
             // The weak pointer is locked again because validation and submit are separate
             // callbacks; a save already running is left alone.
             if (auto s = weak.lock(); s && !s->saving) meroSubmit(s);
           }});
}

// ----- TMS sheet -----

struct TmsSheet : LoginSheet {
  // Null when a login is added; it also decides between the two ways of saving in tmsSubmit.
  std::shared_ptr<const TmsCredential> existing;
  Ctl label, url, username, password;
  // On for a new login, off when an edit opens. While it is off, the password is neither checked
  // nor sent.
  bool replacePassword = false;
  // One flag is enough here, as the form has a single secret.
  bool obscured = true;
  bool editing() const { return existing != nullptr; }
};

// Checks all fields in one pass, so that one press shows all errors. The address is only required
// to be there; its form is not examined here.
bool tmsValidate(const std::shared_ptr<TmsSheet>& s) {
  auto& e = s->errors;
  e.clear();
  e["label"] = nicknameError(s->label->text(), "login");
  e["url"] = requiredError(s->url->text());
  e["username"] = requiredError(s->username->text());
  // During an edit the password is checked only if its input is open. The last argument is simply
  // true, since a saved TMS login is taken to have a password.
  if (kitSecretShowsInput(s->editing(), s->replacePassword))
    e["password"] = secretError(s->password->text(), "Password", s->editing(), true);
  return s->passed();
}

// Adds a login or replaces fields of the existing one, with the same callback at the end. Relies
// on tmsValidate having passed.
void tmsSubmit(const std::shared_ptr<TmsSheet>& s) {
  s->saving = true;
  s->body.rebuild();
  auto finish =
      finishSave(s, "TMS save failed", s->editing() ? "TMS login updated" : "TMS login saved");
  auto& notifier = s->container->notifier(credentialsProvider);
  if (!s->editing()) {
    notifier.addTms({.label = trimmed(s->label->text()),
                     .password = s->password->text(),
                     .tmsUrl = trimmed(s->url->text()),
                     .username = trimmed(s->username->text())},
                    finish);
    return;
  }
  // Holds just the fields to be replaced. The password is added only when its input is open;
  // putting it in regardless would send the empty text of an unopened input.
  CredentialFields fields{{"label", trimmed(s->label->text())},
                          {"tmsUrl", trimmed(s->url->text())},
                          {"username", trimmed(s->username->text())}};
  if (s->replacePassword) fields["password"] = s->password->text();
  notifier.replaceFields(s->existing->credId, fields, finish);
}

// The title row stays in view over the scrolling form.
Gtk::Widget* tmsHeader(const std::shared_ptr<TmsSheet>& s) {
  // Weak for the same reason as in the form: a close button should not keep its sheet's state
  // alive.
  std::weak_ptr<TmsSheet> weak = s;
  return kitSheetHeader({.title = s->editing() ? "Edit TMS Login" : "Add TMS Login",
                         .subtitle = "Your broker terminal (NEPSE TMS) sign-in",
                         .icon = "monitor",
                         .accent = kKitBlue,
                         .onClose = [weak] {
                           if (auto s = weak.lock()) s->modal.close();
                         }});
}

Gtk::Widget* tmsContent(const std::shared_ptr<TmsSheet>& s) {
  std::weak_ptr<TmsSheet> weak = s;
  // `hasSaved` is fixed to true because the tile that shows it appears only during an edit, so its
  // button reads "Replace" and not "Add". The keys given to error() are the ones that tmsValidate
  // fills.
  return kitSheetForm({.accent = kKitBlue,
                       .ctaLabel = s->editing() ? "Save changes" : "Add TMS login",
                       .saving = s->saving,
                       .children = {kitField({.controller = s->label,
                                              .label = "Nickname",
                                              .hint = "My Broker",
                                              .icon = "user",
                                              .accent = kKitBlue,
                                              .next = true,
                                              .autofocus = !s->editing(),
                                              .error = s->error("label"),
                                              .name = "tms-label"}),
                                    kitField({.controller = s->url,
                                              .label = "TMS URL",
                                              .hint = "tms58.nepsetms.com.np",
                                              .icon = "globe",
                                              .accent = kKitBlue,
                                              .url = true,
                                              .next = true,
                                              .error = s->error("url"),
                                              .name = "tms-url"}),
                                    kitField({.controller = s->username,
                                              .label = "Username",
                                              .hint = "Your TMS username",
                                              .icon = "at-sign",
                                              .accent = kKitBlue,
                                              .next = true,
                                              .error = s->error("username"),
                                              .name = "tms-username"}),
                                    kitSecretField({.controller = s->password,
                                                    .label = "Password",
                                                    .icon = "lock",
                                                    .accent = kKitBlue,
                                                    .isEditing = s->editing(),
                                                    .replacing = s->replacePassword,
                                                    .hasSaved = true,
                                                    .obscured = s->obscured,
                                                    .error = s->error("password"),
                                                    .name = "tms-password",
                                                    .setReplacing =
                                                        [weak](bool on) {
                                                          auto s = weak.lock();
                                                          if (!s) return;
                                                          s->replacePassword = on;
                                                          // An error about the typed password makes no sense
                                                          // once its input has been closed or newly opened.
                                                          s->errors.erase("password");
                                                          s->body.rebuild();
                                                        },
                                                    .toggleObscured =
                                                        [weak] {
                                                          auto s = weak.lock();
                                                          if (!s) return;
                                                          s->obscured = !s->obscured;
                                                          s->body.rebuild();
                                                        }})},
                       .validate =
                           [weak] {
                             auto s = weak.lock();
                             return s && tmsValidate(s);
                           },
                       .onSubmit =
                           [weak] {
                             if (auto s = weak.lock(); s && !s->saving) tmsSubmit(s);
                           }});
}

// ----- Bank picker -----

struct BankPicker {
  ProviderContainer* container = nullptr;
  // A copy, because the draft that meroChooseBank passes is a local variable and is gone long
  // before the banks arrive.
  MeroShareCredential login;
  // Only marks a row in the list; opening the picker and closing it again changes nothing.
  std::optional<long long> chosenId;
  // Says which of the fields below count: `message` after a failure, `banks` once done. Either can
  // still hold an older value in another status.
  enum class Status { loading, failed, done } status = Status::loading;
  std::string message;
  std::vector<MeroShareBank> banks;
  // Number of the latest load, by which an answer is matched to its request.
  int generation = 0;
  SheetBody body;
  ui::ModalRef modal;
};

// Starts a load, for the first time or after "Retry". Shows the spinner at once and the result
// when it arrives.
void pickerLoad(const std::shared_ptr<BankPicker>& p) {
  // Makes earlier requests outdated. If a second load starts while the first is still running, the
  // number becomes 2; the first answer carries 1, does not match and is dropped, so it cannot
  // overwrite the newer result.
  const int generation = ++p->generation;
  p->status = BankPicker::Status::loading;
  p->body.rebuild();
  std::weak_ptr<BankPicker> weak = p;
  p->container->read(banksRepositoryProvider)
      ->listBanks(p->login, [weak, generation](Outcome<std::vector<MeroShareBank>> banks) {
        auto p = weak.lock();
        // Three reasons to ignore an answer: the state is gone, a newer load has started, or the
        // sheet has closed.
        if (!p || generation != p->generation || !p->body.token().alive()) return;
        if (banks.ok()) {
          p->status = BankPicker::Status::done;
          p->banks = std::move(banks).value();
        } else {
          p->status = BankPicker::Status::failed;
          // The status and the text change together, before the single rebuild that shows them.
          p->message = extractCallableMessage(errorTextForm(banks.error()));
        }
        p->body.rebuild();
      });
}

Gtk::Widget* pickerContent(const std::shared_ptr<BankPicker>& p) {
  std::weak_ptr<BankPicker> weak = p;
  // Each of the three statuses sets it below; a new status needs its own case, or a null widget
  // would go into the column.
  Gtk::Widget* body = nullptr;
  switch (p->status) {
    case BankPicker::Status::loading:
      body = ui::padding(ui::center(ui::spinner(28, kKitGreen)), Insets::all(40));
      break;
    case BankPicker::Status::failed:
      body = ui::padding(
          ui::column({ui::center(ui::icon("circle-alert", 36, AppColors::loss())),
                      ui::text("Could not load banks", AppTextStyle::text15SemiBold().textPrimary(),
                               {.align = ui::TextAlign::center}),
                      ui::text(p->message, AppTextStyle::text12Regular().textSecondary(),
                               {.align = ui::TextAlign::center}),
                      ui::center(softButton(
                          "Retry",
                          [weak] {
                            if (auto p = weak.lock()) pickerLoad(p);
                          },
                          "refresh-cw", kKitGreen))},
                     {.spacing = 10}),
          Insets::all(28));
      break;
    case BankPicker::Status::done:
      // A successful answer without banks is not an error: it gets its own text and no "Retry"
      // button.
      if (p->banks.empty()) {
        body = ui::padding(
            ui::column({ui::center(ui::icon("landmark", 36, AppColors::textTertiary())),
                        ui::text("No banks linked", AppTextStyle::text15SemiBold().textPrimary(),
                                 {.align = ui::TextAlign::center}),
                        ui::text("Link a bank in MeroShare first.",
                                 AppTextStyle::text12Regular().textSecondary(),
                                 {.align = ui::TextAlign::center})},
                       {.spacing = 8}),
            Insets::all(32));
      } else {
        ui::Children rows;
        for (const MeroShareBank& bank : p->banks) {
          // With no bank chosen before, no row is marked.
          const bool marked = p->chosenId && *p->chosenId == bank.id;
          rows.push_back(ui::tap(
              ui::padding(
                  ui::row({ui::icon(marked ? "circle-dot" : "circle", 20,
                                    marked ? kKitGreen : AppColors::textTertiary()),
                           ui::expanded(ui::column(
                               {ui::text(bank.name, AppTextStyle::text14SemiBold().textPrimary()),
                                ui::text("Bank ID " + std::to_string(bank.id),
                                         AppTextStyle::text12Regular().textSecondary())},
                               {.spacing = 2}))},
                          {.spacing = 12, .cross = ui::CrossAxis::center}),
                  Insets::symmetric(20, 12)),
              [weak, bank] {
                // The bank was captured by value, so the row does not depend on the list, which
                // another load replaces. It is handed over as a MeroShareBank, the exact type that
                // showBankPickerSheet asks the std::any for.
                if (auto p = weak.lock()) p->modal.close(bank);
              },
              {.name = "bank-" + std::to_string(bank.id)}));
        }
        body = ui::column(rows);
      }
      break;
  }
  return ui::column(
      {ui::padding(ui::row({ui::expanded(ui::text("Choose bank",
                                                  AppTextStyle::text18SemiBold().textPrimary())),
                            ui::tap(ui::icon("x", 20, AppColors::textSecondary()),
                                    [weak] {
                                      // Closes without a value, which the caller receives as no
                                      // choice.
                                      if (auto p = weak.lock()) p->modal.close();
                                    },
                                    {.tooltip = "Close", .name = "bank-picker-close"})}),
                   Insets::only(4, 20, 12, 20)),
       ui::divider({.thickness = 0.5, .color = AppColors::border()}), body});
}

}  // namespace

// Opens the sheet and reports its end to `done`: true after a save, false from the close button,
// nothing when it was dismissed.
void showBoidSheet(Gtk::Widget* context, ProviderContainer& container,
                   std::shared_ptr<const BoidCredential> existing,
                   std::function<void(std::optional<bool>)> done) {
  auto s = std::make_shared<BoidSheet>();
  s->container = &container;
  s->anchor = context;
  s->existing = std::move(existing);
  // Filled from the record for an edit. The BOID is not a secret in this form, so it is shown as
  // well.
  s->label = controller(s->existing ? s->existing->label : "");
  s->boid = controller(s->existing ? s->existing->boid : "");
  // The build function gets the weak pointer because the body, a part of the state, is used with
  // it. The closed callback below holds the strong one and so keeps the state alive while the
  // sheet is open.
  std::weak_ptr<BoidSheet> weak = s;
  s->modal = showKitSheet(
      context, s->body,
      [weak]() -> Gtk::Widget* {
        auto s = weak.lock();
        return s ? boidContent(s) : ui::gap(0);
      },
      [s, done](std::any result) {
        if (!done) return;
        // The pointer form of any_cast gives null for an empty value instead of throwing, which is
        // how a dismissed sheet is recognized.
        if (const bool* saved = std::any_cast<bool>(&result)) return done(*saved);
        done(std::nullopt);
      });
}

// Prepares the state, prefills what may be shown and opens the sheet with its fixed header. `done`
// runs however the sheet ends and is not told whether anything was saved.
void showMeroShareSheet(Gtk::Widget* context, ProviderContainer& container,
                        std::shared_ptr<const MeroShareCredential> existing,
                        std::function<void()> done) {
  auto s = std::make_shared<MeroShareSheet>();
  s->container = &container;
  s->anchor = context;
  s->existing = std::move(existing);
  const auto* e = s->existing.get();
  s->label = controller(e ? e->label : "");
  s->dpId = controller(e ? e->dpId : "");
  s->username = controller(e ? e->username : "");
  s->boid = controller(e ? e->boid : "");
  // The secrets start empty for an edit too; the form shows only that a value is stored.
  s->password = controller();
  s->pin = controller();
  s->crn = controller();
  // Without this a new login would show its inputs but effPassword, effPin and effCrn would return
  // empty text, and choosing a bank would report the three secrets as missing even after they had
  // been typed.
  if (e == nullptr) s->replacePassword = s->replacePin = s->replaceCrn = true;
  if (e != nullptr) {
    // The stored choice is taken over, so an edit that does not touch the bank saves the same one
    // again.
    s->bankId = e->bankId;
    s->bankName = e->bankName;
  }
  std::weak_ptr<MeroShareSheet> weak = s;
  s->modal = showKitSheet(
      context, s->body,
      [weak]() -> Gtk::Widget* {
        auto s = weak.lock();
        return s ? meroContent(s) : ui::gap(0);
      },
      [s, done](std::any) {
        // The capture of `s` matters although it is not used here: it is what keeps the state
        // alive for the weak pointers.
        if (done) done();
      },
      kitFormSheetFrame([weak]() -> Gtk::Widget* {
        auto s = weak.lock();
        return s ? meroHeader(s) : ui::gap(0);
      }));
}

// Works like the MeroShare sheet, with one secret and no bank. Name, address and username are
// prefilled for an edit, the password is not.
void showTmsSheet(Gtk::Widget* context, ProviderContainer& container,
                  std::shared_ptr<const TmsCredential> existing, std::function<void()> done) {
  auto s = std::make_shared<TmsSheet>();
  s->container = &container;
  s->anchor = context;
  s->existing = std::move(existing);
  const auto* e = s->existing.get();
  s->label = controller(e ? e->label : "");
  s->url = controller(e ? e->tmsUrl : "");
  s->username = controller(e ? e->username : "");
  s->password = controller();
  // A new login has to have its password typed, while an edit begins with the stored one in place.
  s->replacePassword = e == nullptr;
  std::weak_ptr<TmsSheet> weak = s;
  s->modal = showKitSheet(
      context, s->body,
      [weak]() -> Gtk::Widget* {
        auto s = weak.lock();
        return s ? tmsContent(s) : ui::gap(0);
      },
      [s, done](std::any) {
        if (done) done();
      },
      kitFormSheetFrame([weak]() -> Gtk::Widget* {
        auto s = weak.lock();
        return s ? tmsHeader(s) : ui::gap(0);
      }));
}

// Lets the user choose one of the banks linked to `login`. `done` gets the bank, or nothing when
// the picker was closed without a choice; storing it is up to the caller.
void showBankPickerSheet(Gtk::Widget* context, ProviderContainer& container,
                         const MeroShareCredential& login, std::optional<long long> chosenId,
                         std::function<void(std::optional<MeroShareBank>)> done) {
  auto p = std::make_shared<BankPicker>();
  p->container = &container;
  // Copied, so the caller's record may go as soon as this function returns.
  p->login = login;
  p->chosenId = chosenId;
  std::weak_ptr<BankPicker> weak = p;
  p->modal = showKitSheet(
      context, p->body,
      [weak]() -> Gtk::Widget* {
        auto p = weak.lock();
        return p ? pickerContent(p) : ui::gap(0);
      },
      [p, done](std::any result) {
        if (!done) return;
        // Looks for exactly the type a row closes with; any other value, or none, counts as no
        // choice.
        if (const auto* bank = std::any_cast<MeroShareBank>(&result)) return done(*bank);
        done(std::nullopt);
      },
      // Opens at 60 % of the height and is dragged between 40 % and 90 %.
      {.heightFactor = 0.6, .drag = SheetDrag{.initial = 0.6, .min = 0.4, .max = 0.9}});
  // Started after the sheet has been opened. Until then the status is already `loading`, so the
  // first content shown is the spinner.
  pickerLoad(p);
}

}  // namespace veltaro
