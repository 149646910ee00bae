/*
 * Shows the form for writing or editing a note and saves it through the notes notifier. The text
 * controllers, the chosen stock and the completed flag live in the page, while the phone and
 * desktop forms are rebuilt from them through body_. save() validates, raises saving_, sends the
 * note and, on success, reports and pops the page. It needs the container that buildPhone or
 * buildDesktop stores, so it refuses before the first build. Callbacks that can arrive late check
 * a lifetime token before they touch the page.
 */
#include "app/features/notes/pages/create_edit_note_page.h"
#include "app/desk_kit/widgets/desk_form_kit.h"

#include <gtkmm/switch.h>

#include "app/core/errors/message_exception.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/utils/text.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/custom_container.h"
#include "app/core/widgets/custom_form_field.h"
#include "app/desk_kit/widgets/desk_form_kit.h"
#include "app/features/market/widgets/stock_search_sheet.h"
#include "app/features/notes/models/note_stock.h"
#include "app/features/notes/notifiers/notes_notifier.h"

namespace veltaro {

namespace {

// Returns no value for acceptable text and the message otherwise. The text is trimmed first, so "
// " is refused just like an empty field.
FieldValidator required(const char* message) {
  return [message](const std::string& text) -> std::optional<std::string> {
    if (trimmed(text).empty()) return std::string(message);
    return std::nullopt;
  };
}

}  // namespace

CreateEditNotePage::CreateEditNotePage(std::shared_ptr<const NoteModel> note)
    : note_(std::move(note)),
      title_(std::make_shared<TextController>(note_ ? note_->title : std::string())),
      description_(std::make_shared<TextController>(note_ ? note_->description : std::string())) {
  // A null note means a new one: the stock then stays unset until one is picked, and save()
  // insists on it.
  if (note_) {
    stock_ = models::StockModel(note_->stockSymbol, note_->stockName);
    completed_ = note_->isCompleted;
  }
  unsaved_ =
      unsavedWork().add({.what = "This note is not saved.",
                         .dirty =
                             [this, alive = lifetime()] {
                               // The token is checked before any member is read, because this
                               // question can be asked after the page is gone.
                               if (!alive.alive()) return false;
                               const std::string title = note_ ? note_->title : std::string();
                               const std::string text = note_ ? note_->description : std::string();
                               // The comparison is with the stored note, or with empty text for a
                               // new one. It is exact and untrimmed: an added trailing blank
                               // counts as a change, while text typed and then deleted again does
                               // not.
                               return title_->text() != title || description_->text() != text;
                             },
                         .save =
                             [this, alive = lifetime()](std::function<void(bool)> done) {
                               // Answering false tells the asker that nothing was saved; every
                               // path has to call done, or the asker would wait for good.
                               if (!alive.alive()) return done(false);
                               save(std::move(done));
                             }});
}

void CreateEditNotePage::dispose() {
  // The page gives up its unsaved-work entry before its body is closed, so the entry does not
  // outlast the form it speaks for.
  unsaved_.reset();
  body_.closed();
}

void CreateEditNotePage::setStock(models::StockModel stock) {
  stock_ = std::move(stock);
  // The stock row is drawn from stock_ when the form is built, so a new choice shows only after a
  // rebuild.
  body_.rebuild();
}

void CreateEditNotePage::setCompleted(bool completed) {
  // Sets the value that will be saved without rebuilding; a switch already on screen takes it over
  // when the form is next built.
  completed_ = completed;
}

void CreateEditNotePage::chooseStock() {
  if (!mounted()) return;
  ui::BuildContext ctx(host()->container(), host(), this, nullptr);
  // The sheet answers later. Closing it without a choice keeps the current stock, and an answer
  // that arrives after the page is gone is ignored before this is used.
  showStockSearchSheet(ctx, [this, alive = lifetime()](std::optional<StockModel> picked) {
    if (!picked || !alive.alive()) return;
    setStock(noteStockOf(*picked));
  });
}

bool CreateEditNotePage::validate() {
  if (desktop_) {
    // The desktop form shows each message under its field until the next save.
    titleError_.reset();
    descriptionError_.reset();
    if (trimmed(title_->text()).empty()) titleError_ = "Please enter a title";
    if (trimmed(description_->text()).empty()) descriptionError_ = "Please enter a description";
    // Rebuilt on success as well as on failure, since messages from the previous attempt have to
    // disappear once the text is in order.
    body_.rebuild();
    return !titleError_ && !descriptionError_;
  }
  bool ok = true;
  // The two fields are checked in separate statements, not joined with &&, so that both show their
  // message at once when both are empty.
  if (titleField_ && !titleField_->validate()) ok = false;
  if (descriptionField_ && !descriptionField_->validate()) ok = false;
  // Without a field object there is nothing to show a message in, but blank text still has to
  // block the save, so the controller is read directly.
  if (!titleField_ && trimmed(title_->text()).empty()) ok = false;
  if (!descriptionField_ && trimmed(description_->text()).empty()) ok = false;
  return ok;
}

void CreateEditNotePage::save(std::function<void(bool)> stored) {
  if (!stored) stored = [](bool) {};
  // Refuses a second save while one is under way, which would otherwise create the same note
  // twice. The container is null until the page has been built once.
  if (saving_ || host() == nullptr || container_ == nullptr) return stored(false);
  if (!validate()) return stored(false);
  // Checked after the texts, so a form lacking everything first shows its field messages, and the
  // stock is asked for once those are settled.
  if (!stock_) {
    SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), "Please select a stock");
    return stored(false);
  }
  // Raised before the rebuild, because the desktop form reads it to rename its button and take
  // away the button's action.
  saving_ = true;
  body_.rebuild();
  const bool creating = note_ == nullptr;
  NoteModel note;
  if (creating) {
    note = NoteModel::create(stock_->symbol(), stock_->name(), trimmed(title_->text()),
                             trimmed(description_->text()), completed_);
  } else {
    // Editing starts from a copy of the stored note, so what the form does not show, above all the
    // id, is carried over; the update then reaches the same note.
    note = *note_;
    note.stockSymbol = stock_->symbol();
    note.stockName = stock_->name();
    note.title = trimmed(title_->text());
    note.description = trimmed(description_->text());
    note.isCompleted = completed_;
    note.updatedAt = DateTime::now();
  }
  auto done = [this, alive = lifetime(), creating, stored](Outcome<void> result) {
    // With the page gone there is no flag to reset, no message to show and nothing to pop, but the
    // caller still learns how the save ended.
    if (!alive.alive()) return stored(result.ok());
    saving_ = false;
    if (!result.ok()) {
      if (host()) {
        SnackBarExtension::showErrorSnackBar(MessageAnchor(host()),
                                             "Error saving note: " + errorTextForm(result.error()));
      }
      // The page stays open with the text as typed, and the rebuild gives the desktop button its
      // action back for another try.
      body_.rebuild();
      return stored(false);
    }
    // The caller hears of the success before the page is popped. The host is then tested anew,
    // since that callback may have changed the pages.
    stored(true);
    if (host()) {
      SnackBarExtension::showSuccessSnackBar(
          MessageAnchor(host()),
          creating ? "Note created successfully" : "Note updated successfully");
    }
    router().pop();
  };
  auto& notifier = container_->notifier(notesProvider);
  if (creating) {
    // addNote reports the stored note while the shared completion expects a plain result, so the
    // note is dropped and only success or the error is passed on.
    notifier.addNote(note, [done](Outcome<NoteModel> result) {
      done(result.ok() ? Outcome<void>::success() : Outcome<void>::failure(result.error()));
    });
  } else {
    notifier.updateNote(note, done);
  }
}

Gtk::Widget* CreateEditNotePage::stockChoice() {
  Gtk::Widget* shown =
      stock_ ? ui::column(
                   {ui::named(ui::text(stock_->symbol(), AppTextStyle::text15Bold().textPrimary()),
                              "note-stock"),
                    ui::text(stock_->name(), AppTextStyle::text12Regular().textSecondary(),
                             {.maxLines = 1})})
             : static_cast<Gtk::Widget*>(
                   ui::text("Select a stock", AppTextStyle::text14Medium().textSecondary()));
  return ui::tap(
      ui::box(ui::row({ui::icon("search", 18, AppColors::textSecondary()), ui::expanded(shown),
                       ui::icon("chevron-right", 18, AppColors::textTertiary())},
                      {.spacing = 10}),
              BoxStyle{.color = AppColors::surface(),
                       .radius = 12,
                       .padding = Insets::all(14),
                       .border = Border{1, AppColors::border()}}),
      [this] { chooseStock(); }, {.name = "choose-stock"});
}

Gtk::Widget* CreateEditNotePage::completedSwitch(const std::string& caption) {
  auto* sw = Gtk::make_managed<Gtk::Switch>();
  // The state is set before the handler is connected, so filling in the switch does not count as a
  // change by the user.
  sw->set_active(completed_);
  sw->set_name("note-completed");
  sw->property_active().signal_changed().connect([this, sw] { completed_ = sw->get_active(); });
  return ui::row({ui::text(caption, AppTextStyle::text14Medium().textPrimary()), ui::spacer(), sw});
}

Gtk::Widget* CreateEditNotePage::phoneForm() {
  // The field objects are kept in members because validate() asks them to check themselves. They
  // use the page's controllers, so typed text survives when a rebuild replaces them.
  titleField_ = CustomFormField::create({.label = "Title",
                                         .hint = "e.g. Breakout above resistance",
                                         .controller = title_,
                                         .validators = {required("Please enter a title")},
                                         .name = "note-title"});
  descriptionField_ =
      CustomFormField::create({.label = "Description",
                               .hint = "Why are you watching this stock?",
                               .lines = 5,
                               .controller = description_,
                               .validators = {required("Please enter a description")},
                               .type = CustomFieldType::multiline,
                               .name = "note-description"});
  return ui::scroll(ui::padding(
      ui::column({ui::text("Stock", AppTextStyle::text13SemiBold().textSecondary()), ui::gap(6),
                  stockChoice(), ui::gap(16), titleField_->widget(), ui::gap(12),
                  descriptionField_->widget(), ui::gap(16), completedSwitch("Mark as completed")}),
      Insets::all(16)));
}

Gtk::Widget* CreateEditNotePage::desktopForm() {
  // Fields left from an earlier phone layout are dropped, as this form draws its own and takes its
  // messages from titleError_ and descriptionError_.
  titleField_.reset();
  descriptionField_.reset();
  constexpr double kLabelWidth = 84;
  auto* done = Gtk::make_managed<Gtk::Switch>();
  done->set_active(completed_);
  done->set_name("note-completed");
  done->set_halign(Gtk::ALIGN_START);
  done->property_active().signal_changed().connect(
      [this, done] { completed_ = done->get_active(); });
  done->show();
  // While saving, the label reads "Saving" and the button below gets an empty handler. Afterwards
  // it is "Save" for an existing note or "Create" for a new one.
  const std::string action = saving_ ? "Saving" : (note_ ? "Save" : "Create");
  Gtk::Widget* form = DeskFormGroup{
      .rows = {
          DeskFormRow{.label = "Stock", .child = stockChoice(), .labelWidth = kLabelWidth}.build(),
          DeskFormRow{.label = "Title",
                      .child = DeskFormField{.controller = title_,
                                             .hint = "e.g. Breakout above resistance",
                                             .error = titleError_,
                                             .name = "note-title"}
                                   .build(),
                      .labelWidth = kLabelWidth}
              .build(),
          DeskFormRow{.label = "Note",
                      .child = DeskFormField{.controller = description_,
                                             .hint = "What do you see in this stock?",
                                             .minLines = 8,
                                             .error = descriptionError_,
                                             .name = "note-description"}
                                   .build(),
                      .labelWidth = kLabelWidth,
                      .alignTop = true}
              .build(),
          DeskFormRow{.label = "Done", .child = done, .labelWidth = kLabelWidth}
              .build()}}.build();
  return ui::scroll(ui::padding(
      ui::column({ui::row({ui::text(note_ ? "Edit Note" : "New Note",
                                    AppTextStyle::text18Bold().textPrimary()),
                           ui::spacer(),
                           customButton(
                               {.label = action,
                                .onPressed = saving_ ? std::function<void()>() : [this] { save(); },
                                .height = 36,
                                .name = "save-note"})}),
                  ui::gap(18), form}),
      Insets::symmetric(48, 24)));
}

Gtk::Widget* CreateEditNotePage::buildPhone(ui::BuildContext& ctx) {
  // The container and the layout flag are set before the body is created, since building the form
  // and validating it both depend on desktop_.
  container_ = &ctx.container();
  desktop_ = false;
  Gtk::Widget* saveAction =
      ui::tap(ui::padding(ui::text("Save", AppTextStyle::text15SemiBold().color(
                                               saving_ ? AppColors::textTertiary() : kBrandGreen)),
                          Insets::symmetric(12, 8)),
              [this] { save(); }, {.enabled = !saving_, .name = "save-note"});
  return ui::box(
      ui::column(
          {customAppBar({.title = note_ ? "Edit Reason" : "New Reason", .actions = {saveAction}}),
           ui::expanded(body_.create([this] { return desktop_ ? desktopForm() : phoneForm(); }))}),
      BoxStyle{.color = AppColors::background()});
}

Gtk::Widget* CreateEditNotePage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  desktop_ = true;
  // The builder reads desktop_ each time it runs instead of fixing the form now, so a later
  // rebuild follows whichever layout was built last.
  return ui::box(body_.create([this] { return desktop_ ? desktopForm() : phoneForm(); }),
                 BoxStyle{.color = AppColors::background()});
}

}  // namespace veltaro
