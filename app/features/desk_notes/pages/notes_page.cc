#include "app/features/desk_notes/pages/notes_page.h"

#include "app/core/errors/message_exception.h"
#include "app/core/router/app_routes.h"
#include "app/core/router/router.h"
#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "app/core/widgets/app_button.h"
#include "app/core/widgets/app_dialogs.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/journal_notice.h"
#include "app/core/widgets/row_swipe.h"
#include "app/features/desk_notes/pages/desktop_notes_page.h"
#include "app/features/desk_notes/widgets/note_detail_sheet.h"
#include "app/features/notes/notifiers/notes_notifier.h"
#include "app/features/trading_journal/models/journal_format.h"

namespace veltaro {

namespace {

Gtk::Widget* completionChip(bool completed) {
  const Color c = completed ? AppColors::gain() : AppColors::textTertiary();
  return ui::box(ui::row({ui::icon(completed ? "circle-check" : "circle", 13, c),
                          ui::text(completed ? "Completed" : "Active",
                                   AppTextStyle::text11SemiBold().color(c))},
                         {.spacing = 4}),
                 BoxStyle{.color = completed ? AppColors::gain().withOpacityFactor(0.15)
                                             : AppColors::container(),
                          .radius = 12,
                          .padding = Insets::symmetric(8, 4)});
}

}  // namespace

void openNoteEditor(const NoteModel* note) {
  CreateEditNoteRoute route;
  if (note) route.note = std::make_shared<const NoteModel>(*note);
  router().push(route.location(), route.extraObject());
}

NotesPage::NotesPage() = default;
NotesPage::~NotesPage() = default;

Gtk::Widget* NotesPage::buildDesktop(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  if (!desk_) desk_ = std::make_unique<DesktopNotesPage>();
  return desk_->build(ctx);
}

bool NotesPage::refresh() {
  if (container_ == nullptr) return false;
  container_->notifier(notesProvider).refresh();
  return true;
}

void NotesPage::failed(const Outcome<void>& result) {
  if (result.ok() || !mounted() || host() == nullptr) return;
  SnackBarExtension::showErrorSnackBar(MessageAnchor(host()), errorTextForm(result.error()));
}

void NotesPage::toggle(const std::string& id) {
  if (container_ == nullptr) return;
  container_->notifier(notesProvider)
      .toggleNoteCompletion(id, [this, alive = lifetime()](Outcome<void> r) {
        if (alive.alive()) failed(r);
      });
}

void NotesPage::open(const NoteModel& note) {
  if (host() == nullptr) return;
  NoteDetailBottomSheet::show(
      host(), note, [note] { openNoteEditor(&note); },
      [this, id = note.id, alive = lifetime()] {
        if (alive.alive()) toggle(id);
      });
}

void NotesPage::remove(const NoteModel& note) {
  if (host() == nullptr || container_ == nullptr) return;
  ProviderContainer* c = container_;
  AppDialogs::show(
      host(), "Are you sure you want to delete this note?",
      [](ui::ModalRef modal) { modal.close(std::any(true)); }, "Delete", "Delete Note",
      DialogType::warning, "Cancel", [](ui::ModalRef modal) { modal.close(std::any(false)); },
      [this, c, id = note.id, alive = lifetime()](std::any answer) {
        const bool* yes = std::any_cast<bool>(&answer);
        if (yes == nullptr || !*yes || !alive.alive()) return;
        // Said only once the deletion is stored; a failure says why and the note stays.
        c->notifier(notesProvider).deleteNote(id, [this, alive](Outcome<void> r) {
          if (!alive.alive() || host() == nullptr) return;
          if (r.ok())
            return SnackBarExtension::showSnackBar(MessageAnchor(host()),
                                                   "Your note has been deleted");
          failed(r);
        });
      });
}

Gtk::Widget* NotesPage::item(const NoteModel& n) {
  AppTextStyle titleStyle = AppTextStyle::text14Bold().textPrimary();
  Gtk::Label* title = ui::text(n.title, titleStyle, {.maxLines = 1});
  if (n.isCompleted) {
    auto attrs = Pango::AttrList();
    auto strike = Pango::Attribute::create_attr_strikethrough(true);
    attrs.insert(strike);
    title->set_attributes(attrs);
  }
  Gtk::Widget* heading =
      ui::row({ui::box(ui::center(ui::text(journalInitials(n.stockSymbol),
                                           AppTextStyle::text13Bold().color(AppColors::info()))),
                       BoxStyle{.color = AppColors::info().withOpacityFactor(0.15),
                                .radius = 20,
                                .minWidth = 40,
                                .minHeight = 40}),
               ui::expanded(ui::column(
                   {ui::named(title, "note-title-" + n.id),
                    ui::text(n.stockSymbol + " - " + n.stockName,
                             AppTextStyle::text12Regular().textSecondary(), {.maxLines = 1})},
                   {.spacing = 2})),
               ui::tap(completionChip(n.isCompleted), [this, id = n.id] { toggle(id); },
                       {.tooltip = n.isCompleted ? "Mark as active" : "Mark as completed",
                        .name = "note-chip-" + n.id})},
              {.spacing = 10});
  Gtk::Widget* card = ui::tap(
      ui::box(
          ui::column(
              {heading, ui::gap(8),
               ui::text(n.description, AppTextStyle::text13Regular().textPrimary(),
                        {.maxLines = 2}),
               ui::gap(6),
               ui::align(
                   ui::text("Updated " + journalDate(n.updatedAt, JournalDatePattern::dayMonthYear),
                            AppTextStyle::text11Regular().color(AppColors::textTertiary())),
                   ui::Alignment::centerRight)}),
          BoxStyle{.color = AppColors::surface(),
                   .radius = 12,
                   .padding = Insets::all(14),
                   .border = Border{0.5, AppColors::border()}}),
      [this, n] { open(n); }, {.name = "note-" + n.id, .focusable = false});
  // Towards the end: delete (after the warning); towards the start: edit.
  return rowSwipe(
      card, [this, n] { remove(n); }, [n] { openNoteEditor(&n); }, "swipe-" + n.id);
}

Gtk::Widget* NotesPage::buildPhone(ui::BuildContext& ctx) {
  container_ = &ctx.container();
  Gtk::Widget* body = ui::consumer(ctx, [this](ui::BuildContext& c) -> Gtk::Widget* {
    const auto& state = c.watch(notesProvider);
    const auto* notes = state.value();
    if (notes == nullptr && state.hasError()) {
      return journalLoadError(
          state.error(), "Please log in to access your notes.",
          [] { return appButton("Log In", [] { router().go(LoginRoute{}.location()); }); },
          "Error loading notes", [this] { refresh(); });
    }
    if (notes == nullptr) return ui::center(ui::spinner(28, kBrandGreen));
    if (notes->empty()) {
      return journalNotice("notebook-pen", AppColors::textTertiary(), "No Trade Notes Yet",
                           "Tap the + button to create your first trade note",
                           appButton("Create Trade Note", [] { openNoteEditor(nullptr); }));
    }
    ui::Children rows;
    for (const NoteModel& n : *notes) rows.push_back(item(n));
    return journalList(rows, [this](std::function<void()> done) {
      container_->notifier(notesProvider).refresh(std::move(done));
    });
  });
  return journalListPage(
      "Trade Notes", body, [] { openNoteEditor(nullptr); }, "New note", "add-note");
}

}  // namespace veltaro
