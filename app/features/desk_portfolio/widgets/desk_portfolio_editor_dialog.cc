/*
 * Builds the modal dialog that creates a portfolio, or edits, deletes or makes default an existing
 * one. A shared Editor holds the form state, and the dialog's callbacks keep it alive. Typing and
 * colour taps change that state and then redraw the part below the name field. Each request to the
 * repository first sets the busy flag. Its reply either closes the dialog with true, or clears the
 * flag, redraws and shows a message. Replies can arrive after the dialog has closed, so they test
 * the modal before they touch the editor.
 */
#include "app/features/desk_portfolio/widgets/desk_portfolio_editor_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include <memory>
#include <stdexcept>

#include "app/core/ui/builders.h"
#include "app/core/ui/discard.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/core/widgets/widget_helpers.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"
#include "app/desk_kit/widgets/desk_form_kit.h"
#include "app/desk_kit/widgets/desk_hover.h"
#include "app/features/desk_portfolio/models/desk_pv3_rules.h"
#include "app/features/portfolio_v3/notifiers/portfolio_v3_providers.h"
#include "app/features/portfolio_v3/repositories/portfolio_v3_repository.h"

namespace veltaro {

namespace {

// Cuts white space from both ends and keeps it inside: "  Main fund " has b = 2 and e = 10, so
// substr(2, 9) gives "Main fund". A name of blanks alone comes back empty, which blocks saving.
std::string trimmedName(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n\f\v");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(b, e - b + 1);
}

// The message of a failed save: the store's own words for its refusals, else the fixed one.
std::string saveFailure(std::exception_ptr error) {
  // An exception_ptr can only be inspected by throwing it again. A null pointer, another exception
  // type or an unknown message all fall through to the fixed text, so internal error details don't
  // reach the user.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    if (what == PortfolioV3Repository::kTooManyPortfolios ||
        what == PortfolioV3Repository::kNotSignedIn) {
      return what;
    }
  } catch (...) {
  }
  return "Could not save. Please try again.";
}

struct Editor {
  // Empty means a new portfolio is being created. Otherwise this is the portfolio as it was on
  // opening; edits go to name and color and leave this copy alone.
  std::optional<Portfolio> portfolio;
  std::shared_ptr<TextController> name = std::make_shared<TextController>();
  // ARGB with the alpha in the top byte. The value exceeds a signed 32-bit integer, hence the
  // wider type and the casts to uint32_t when drawing.
  std::int64_t color = 0xFF009E72;
  // A request is under way. It stops a second save, delete or default change, while Cancel stays
  // usable. Only failed() clears it, since success closes the dialog.
  bool busy = false;
  ui::ModalRef modal;
  ProviderContainer* container = nullptr;
  ui::OverlayLayer* overlay = nullptr;
  Gtk::Box* lower = nullptr;  // swatches and buttons, built again on every change
  Gtk::Widget* field = nullptr;
  bool opened = false;  // built once: a theme switch builds it again

  bool editing() const { return portfolio.has_value(); }
  bool shown() const { return modal.isOpen(); }
  void rebuild();
  void save();
  void remove();
  void makeDefault();
  // Clears busy before rebuilding, because the buttons take their enabled state from it as they
  // are built. The message can be anchored to lower because a rebuild replaces only the children
  // of that box.
  void failed(const std::string& message) {
    if (!shown()) return;
    busy = false;
    rebuild();
    SnackBarExtension::showErrorSnackBar(MessageAnchor(lower), message);
  }
};

Gtk::Widget* caption(const std::string& text) {
  const DeskPalette& p = DeskPalette::of();
  return ui::padding(ui::text(text, DeskText::overline(p)), Insets::only(14, 0, 6, 0));
}

// Redraws everything that depends on the colour, the name or busy. The name field sits outside
// lower, so a redraw on each keystroke leaves its focus and cursor alone. After closing, lower is
// null and the call does nothing.
void Editor::rebuild() {
  if (lower == nullptr) return;
  const DeskPalette& p = DeskPalette::of();
  ui::discardChildren(*lower);
  Editor* self = this;

  // Eight discs of 30 px with seven gaps of 10 px make 240 + 70 = 310 px, so adding colours or
  // widening the gaps uses up the row's remaining 90 px.
  ui::Children swatches;
  for (std::int64_t c : deskPortfolioColors()) {
    // A stored colour that is not among the choices leaves every disc unmarked, and it is kept on
    // saving unless a swatch is tapped.
    const bool marked = c == color;
    const Color fill = Color::argb(static_cast<std::uint32_t>(c));
    Gtk::Widget* disc =
        ui::box(marked ? ui::center(ui::icon("check", 15, Color::hex(0xFFFFFF))) : ui::gap(0),
                BoxStyle{.color = fill,
                         .radius = 15,
                         .border = marked ? std::optional<Border>(Border{2, p.text}) : std::nullopt,
                         .minWidth = 30,
                         .minHeight = 30});
    swatches.push_back(
        deskHover(ui::sized(disc, 30, 30), {.onTap =
                                                [self, c] {
                                                  self->color = c;
                                                  self->rebuild();
                                                },
                                            .borderRadius = Corners(15),
                                            .name = "swatch-" + std::to_string(c & 0xFFFFFF)}));
  }
  // The eight swatches take 310 px of the dialog's 400: one row. (A wrapping box asks the dialog
  // for the height of one swatch a row, which left the dialog twice as tall as its content.)
  ui::Children col = {caption("Colour"), ui::row(std::move(swatches), {.spacing = 10})};

  // Offered only where it would change something: a new portfolio has no id yet, and the default
  // one is already set.
  if (editing() && !portfolio->isDefault) {
    col.push_back(ui::gap(16));
    col.push_back(ui::align(
        DeskButton{.label = "Make this my default",
                   .onPressed = busy ? std::function<void()>() : [self] { self->makeDefault(); },
                   .icon = "star"}
            .build(),
        ui::Alignment::centerLeft));
  }

  ui::Children bottom;
  if (editing()) {
    Gtk::Widget* del =
        ui::row({ui::icon("trash-2", 14, p.loss), ui::gap(6),
                 ui::text("Delete portfolio", DeskText::label(p).color(p.loss).weight(600))});
    bottom.push_back(deskHover(del, {.onTap = [self] { self->remove(); },
                                     .borderRadius = Corners(6),
                                     .padding = Insets::symmetric(6, 6),
                                     .enabled = !busy,
                                     .name = "delete-portfolio"}));
  }
  bottom.push_back(ui::spacer());
  // Reads the modal when pressed rather than capturing it here, because the member is assigned
  // only once showDialog has returned.
  bottom.push_back(
      DeskButton{.label = "Cancel", .onPressed = [self] { self->modal.close(); }}.build());
  bottom.push_back(ui::gap(8));
  // Worked out again on every keystroke through the field's onChanged, so the button follows the
  // name as it is typed.
  const bool canSave = !busy && !trimmedName(name->text()).empty();
  bottom.push_back(
      ui::named(DeskButton{.label = editing() ? "Save changes" : "Create portfolio",
                           .onPressed = canSave ? std::function<void()>([self] { self->save(); })
                                                : std::function<void()>(),
                           .primary = true,
                           .color = Color::argb(static_cast<std::uint32_t>(color))}
                    .build(),
                "save-portfolio"));
  col.push_back(ui::gap(22));
  col.push_back(ui::row(std::move(bottom)));
  lower->pack_start(*ui::column(std::move(col)), true, true);
  // GTK 3 widgets start hidden, so the new children must be shown after each rebuild.
  lower->show_all_children();
}

void Editor::save() {
  const std::string n = trimmedName(name->text());
  // Repeats the button's conditions because Enter in the name field calls this directly, whatever
  // state the button is in.
  if (n.empty() || busy) return;
  busy = true;
  rebuild();
  auto repo = container->read(portfolioV3RepositoryProvider);
  Editor* self = this;
  ui::ModalRef m = modal;
  if (!editing()) {
    ProviderContainer* c = container;
    repo->createPortfolio(color, n, [self, m, c](Outcome<Portfolio> r) {
      // The modal is captured by value and tested first, since self may be gone once the dialog
      // has closed.
      if (!m.isOpen()) return;
      if (!r.ok()) return self->failed(saveFailure(r.error()));
      // Selects the new portfolio before closing, so it is already the current one when the
      // dialog's result is delivered.
      c->notifier(selectedPortfolioV3IdProvider).select(r.value().id);
      m.close(true);
    });
    return;
  }
  repo->updatePortfolio(portfolio->id, n, color, [self, m](Outcome<void> r) {
    if (!m.isOpen()) return;
    if (!r.ok()) return self->failed(saveFailure(r.error()));
    m.close(true);
  });
}

void Editor::remove() {
  if (!editing() || busy) return;
  Editor* self = this;
  ui::ModalRef m = modal;
  // The editor stays open beneath the question. Busy is set only after a yes, so declining leaves
  // the form as it was.
  showDeskConfirm(
      *overlay, "Delete",
      "This permanently deletes the portfolio and every transaction in it. This cannot be "
      "undone.",
      deskPv3DeleteTitle(portfolio->name),
      [self, m](bool yes) {
        if (!yes || !m.isOpen()) return;
        self->busy = true;
        self->rebuild();
        // The selection is dropped before the delete starts, so it does not name a portfolio that
        // is being removed.
        self->container->notifier(selectedPortfolioV3IdProvider).select(std::nullopt);
        self->container->read(portfolioV3RepositoryProvider)
            ->deletePortfolio(self->portfolio->id, [self, m](Outcome<void> r) {
              if (!m.isOpen()) return;
              if (!r.ok()) return self->failed("Could not delete it. Please try again.");
              m.close(true);
            });
      },
      true);
}

void Editor::makeDefault() {
  if (!editing() || busy) return;
  busy = true;
  rebuild();
  Editor* self = this;
  ui::ModalRef m = modal;
  container->read(portfolioV3RepositoryProvider)
      ->setDefaultPortfolio(portfolio->id, [self, m](Outcome<void> r) {
        if (!m.isOpen()) return;
        if (!r.ok()) return self->failed("Could not save. Please try again.");
        m.close(true);
      });
}

}  // namespace

// Pass no portfolio to create one. The container and overlay are kept as plain pointers, so both
// must outlive the dialog.
ui::ModalRef showDeskPortfolioEditor(ui::BuildContext& ctx, std::optional<Portfolio> portfolio) {
  auto editor = std::make_shared<Editor>();
  editor->portfolio = std::move(portfolio);
  editor->container = &ctx.container();
  editor->overlay = &ctx.overlay();
  if (editor->portfolio) {
    editor->name->setText(editor->portfolio->name);
    editor->color = editor->portfolio->colorValue;
  }
  ui::DialogOptions options;
  // The 20 px padding on each side leaves about 400 px for the content.
  options.maxWidth = 440;
  options.surface = false;
  options.barrierColor = DeskPalette::dialogBarrier();
  // Built again on a theme switch from the editor, which keeps the name, colour and state.
  options.followTheme = true;
  // The editor lives as long as the dialog.
  options.onClosed = [editor](std::any) { editor->lower = nullptr; };
  editor->modal = ctx.overlay().showDialog(
      [editor](ui::ModalRef modal) -> Gtk::Widget* {
        const DeskPalette& p = DeskPalette::of();
        Editor* self = editor.get();
        Gtk::Widget* title =
            ui::row({ui::expanded(ui::text(self->editing() ? "Edit portfolio" : "New portfolio",
                                           DeskText::title(p).size(16))),
                     DeskIconButton{
                         .icon = "x", .onPressed = [modal] { modal.close(); }, .tooltip = "Close"}
                         .build()});
        Gtk::Widget* field =
            DeskFormField{.controller = self->name,
                          .hint = "Portfolio name",
                          .onChanged = [self](const std::string&) { self->rebuild(); },
                          .onSubmitted = [self](const std::string&) { self->save(); },
                          .height = 38,
                          .name = "portfolio-name"}
                .build();
        self->field = field;
        // Words are capitalised as typed (the hint an input method or a screen keyboard follows).
        if (Gtk::Entry* entry = entryIn(field)) {
          entry->set_input_hints(entry->get_input_hints() | Gtk::INPUT_HINT_UPPERCASE_WORDS);
        }
        auto* lower = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
        // Must be set before rebuild(), which returns at once while lower is null.
        self->lower = lower;
        self->rebuild();
        // The rebuild shows only the children of the box; the box itself needs its own call.
        lower->show();
        Gtk::Widget* body = ui::column({title, caption("Name"), field, lower});
        // A new portfolio's name takes the focus as the dialog opens; built again, the dialog
        // keeps the focus where it was.
        if (!self->editing() && !self->opened) {
          std::weak_ptr<Editor> weak = editor;
          // Focus waits for the main loop to be idle, after this builder has returned its widgets.
          // The weak pointer keeps the pending call from extending the editor's life. Comparing
          // the stored field with the captured one detects a dialog built again in between, whose
          // old field must not be used.
          Glib::signal_idle().connect_once([weak, field] {
            auto e = weak.lock();
            if (!e || e->lower == nullptr || e->field != field) return;
            if (Gtk::Entry* entry = entryIn(field)) entry->grab_focus();
          });
        }
        self->opened = true;
        return ui::named(ui::box(body, BoxStyle{.color = p.surface,
                                                .radius = 14,
                                                .padding = Insets::all(20),
                                                .border = Border{1, p.border}}),
                         "portfolio-editor");
      },
      options);
  return editor->modal;
}

}  // namespace veltaro
