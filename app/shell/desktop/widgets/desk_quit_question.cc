/*
 * Hands the core a function that asks, through a desktop dialog, what to do with unsaved forms
 * when the app quits. The forms are boiled down to one message and one flag saying whether saving
 * is possible. The buttons do not call the answer themselves: they close the modal with a
 * QuitChoice, and the dialog's close handler passes that value on.
 */
#include "app/shell/desktop/widgets/desk_quit_question.h"

#include <any>
#include <memory>

#include "app/core/root/ui/quit_question.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"
#include "app/desk_kit/widgets/desk_button.h"
#include "app/desk_kit/widgets/desk_dialogs.h"

namespace veltaro {

void installDeskQuitQuestion() {
  setQuitQuestion([](ui::OverlayLayer& overlay, const std::vector<UnsavedForm>& forms,
                     std::function<void(QuitChoice)> answer) {
    bool canSave = true;
    std::string message;
    for (const UnsavedForm& form : forms) {
      // One form without a save function takes Save away for the whole question, because a single
      // choice covers all the forms. Discard then becomes the primary button.
      if (!form.save) canSave = false;
      // Texts are joined with single spaces, so "A." and "B." give "A. B. Save before
      // quitting...". A form with an empty text adds nothing here but still counts for canSave.
      if (!form.what.empty()) message += (message.empty() ? "" : " ") + form.what;
    }
    message += message.empty() ? "" : " ";
    message += canSave ? "Save before quitting, or discard what you typed?"
                       : "Discard what you typed and quit?";
    DeskDialogOptions o;
    o.actions = [canSave](ui::ModalRef ref) -> ui::Children {
      const DeskPalette& p = DeskPalette::of();
      ui::Children buttons{
          ui::named(
              DeskDialogButton{.label = "Cancel", .onTap = [ref] { ref.close(QuitChoice::stay); }}
                  .build(),
              "quit-cancel"),
          ui::named(DeskDialogButton{.label = "Discard",
                                     .onTap = [ref] { ref.close(QuitChoice::discard); },
                                     .primary = !canSave,
                                     .color = p.loss}
                        .build(),
                    "quit-discard")};
      if (canSave) {
        buttons.push_back(ui::named(
            DeskDialogButton{
                .label = "Save", .onTap = [ref] { ref.close(QuitChoice::save); }, .primary = true}
                .build(),
            "quit-save"));
      }
      return buttons;
    };
    o.followTheme = true;
    // Any other way of closing the question (its close button, a click outside) stays.
    o.onClosed = [answer = std::move(answer)](std::any v) {
      // The pointer form of any_cast gives null for an empty or differently typed value instead of
      // throwing.
      const QuitChoice* choice = std::any_cast<QuitChoice>(&v);
      answer(choice != nullptr ? *choice : QuitChoice::stay);
    };
    showDeskDialog(
        overlay,
        [message](ui::ModalRef) {
          return ui::named(ui::text(message, DeskText::body(DeskPalette::of())), "quit-message");
        },
        "Unsaved changes", std::move(o));
  });
}

}  // namespace veltaro
