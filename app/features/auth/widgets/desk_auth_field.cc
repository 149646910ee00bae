/*
 * Builds a labelled GTK entry in a filled box and keeps its text equal to that of a shared text
 * controller. create() sets up the object and ties its lifetime to the root widget; build() makes
 * the widgets and connects handlers that hold weak references. Typing goes from entry to
 * controller and outside changes go back the other way, with `syncing_` stopping the echo.
 * validate() sets `error_`, the focus handlers set `focused_`, and both end in refreshLook(),
 * which derives the border from these two.
 */
#include "app/features/auth/widgets/desk_auth_field.h"

#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/core/theme/style_sheet.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/style_registry.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "app/desk_kit/theme/desk_text.h"

namespace veltaro {

namespace {

// The field's box: filled, its border brand green while focused and the loss colour while
// its message shows.
BoxStyle boxLook(const DeskPalette& p, bool focused, bool error) {
  Border border{1, p.isDark ? p.borderStrong : p.border};
  // The error is tested before the focus, so a focused field with a message keeps the loss border
  // of width 1, not the green one of 1.5.
  if (error) {
    border = Border{1, p.loss};
  } else if (focused) {
    border = Border{1.5, DeskPalette::brandGreen};
  }
  return BoxStyle{.color = p.isDark ? p.canvas : Color::hex(0xF6F7F9),
                  .radius = 10,
                  .padding = Insets::symmetric(12, 0),
                  .border = border};
}

}  // namespace

std::shared_ptr<DeskAuthField> DeskAuthField::create(DeskAuthFieldOptions options) {
  std::shared_ptr<DeskAuthField> field(new DeskAuthField());
  field->o_ = std::move(options);
  if (!field->o_.controller) field->o_.controller = std::make_shared<TextController>();
  // build() copies `self_` into its handlers and reads `hidden_` for the entry's visibility, so
  // both must be set before it runs. With an empty `self_` each lock() would fail and the handlers
  // would do nothing.
  field->self_ = field;
  field->hidden_ = field->o_.obscured;
  field->build();
  // The widget keeps the field alive; the field stops following the text with it.
  auto* holder = new std::shared_ptr<DeskAuthField>(field);
  // GObject runs the function below when the root widget is finalized. The listener is removed
  // first, while the held pointer still reaches the controller, which may be shared and outlive
  // the field.
  g_object_set_data_full(G_OBJECT(field->root_->gobj()), "vx-desk-auth-field", holder,
                         [](gpointer data) {
                           auto* held = static_cast<std::shared_ptr<DeskAuthField>*>(data);
                           (*held)->o_.controller->removeListener((*held)->listener_);
                           delete held;
                         });
  return field;
}

void DeskAuthField::build() {
  const DeskPalette& p = DeskPalette::of();
  std::weak_ptr<DeskAuthField> weak = self_;

  entry_ = Gtk::make_managed<Gtk::Entry>();
  entry_->set_has_frame(false);
  ui::StyleRegistry::instance().addLook(
      *entry_, ui::StyleRegistry::instance().classForCss(
                   textDeclarations(DeskText::body(p).color(p.text).style()) +
                   "background: none; border: none; box-shadow: none; outline: none; padding: 0;"
                   " min-height: 38px; caret-color: " +
                   DeskPalette::brandGreen.css() + ";"));
  entry_->set_placeholder_text(o_.hint);
  entry_->set_text(o_.controller->text());
  entry_->set_visibility(!hidden_);
  if (o_.email) entry_->set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  // Set after the e-mail purpose, so the password purpose wins when both options are on.
  if (o_.obscured) entry_->set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  if (!o_.name.empty()) entry_->set_name(o_.name);
  entry_->set_hexpand(true);
  entry_->signal_changed().connect([weak] {
    auto f = weak.lock();
    if (!f || f->syncing_) return;
    // The controller's listener below returns while this flag is set, so typed text is written to
    // the controller once and not back into the entry.
    f->syncing_ = true;
    f->o_.controller->setText(f->entry_->get_text());
    f->syncing_ = false;
    // A shown message follows the text until it is valid.
    if (f->error_) f->validate();
  });
  listener_ = o_.controller->addListener([weak] {
    auto f = weak.lock();
    if (!f || f->syncing_ || f->entry_->get_text() == f->o_.controller->text()) return;
    // The same guard for the other direction: set_text() emits the changed signal, whose handler
    // must not send the text back.
    f->syncing_ = true;
    f->entry_->set_text(f->o_.controller->text());
    f->syncing_ = false;
  });
  entry_->signal_focus_in_event().connect([weak](GdkEventFocus*) {
    if (auto f = weak.lock()) {
      f->focused_ = true;
      f->refreshLook();
    }
    // False lets the event go on to the entry's own focus handling.
    return false;
  });
  entry_->signal_focus_out_event().connect([weak](GdkEventFocus*) {
    if (auto f = weak.lock()) {
      f->focused_ = false;
      f->refreshLook();
    }
    return false;
  });
  entry_->show();

  ui::Children parts{ui::icon(o_.icon, 17, p.textMuted), ui::gap(10), ui::expanded(entry_)};
  if (o_.obscured) {
    eye_ = ui::tap(ui::icon("eye", 16, p.textMuted),
                   [weak] {
                     if (auto f = weak.lock()) f->toggleHidden();
                   },
                   {.tooltip = "Show", .name = o_.name + "-eye", .focusable = false});
    parts.push_back(ui::gap(6));
    parts.push_back(eye_);
  }
  box_ = ui::box(ui::row(parts), boxLook(p, false, false));

  message_ = ui::text("", DeskText::caption(p).color(p.loss));
  // Keeps a show_all() on a parent from revealing the empty message.
  message_->set_no_show_all(true);
  message_->hide();
  root_ = ui::column({ui::text(o_.label, DeskText::label(p).semiBold().color(p.text)), ui::gap(8),
                      box_, ui::padding(message_, Insets::only(6, 0, 0, 2))});
}

bool DeskAuthField::validate() {
  // Without a validator the field counts as valid whatever its text.
  error_ = o_.validator ? o_.validator(o_.controller->text()) : std::nullopt;
  if (error_) {
    message_->set_text(*error_);
    message_->show();
  } else {
    message_->hide();
  }
  refreshLook();
  return !error_.has_value();
}

void DeskAuthField::toggleHidden() {
  hidden_ = !hidden_;
  entry_->set_visibility(!hidden_);
  // `eye_` stays null for a field that was not built obscured; the cast then gives null and the
  // button part is skipped.
  if (auto* button = dynamic_cast<Gtk::Button*>(eye_)) {
    if (auto* image = dynamic_cast<Gtk::Image*>(button->get_child())) {
      ui::setIcon(image, hidden_ ? "eye" : "eye-off", 16, DeskPalette::of().textMuted);
    }
    button->set_tooltip_text(hidden_ ? "Show" : "Hide");
  }
}

void DeskAuthField::refreshLook() {
  ui::restyled(box_, boxLook(DeskPalette::of(), focused_, error_.has_value()));
}

bool validateDeskAuthFields(const std::vector<std::weak_ptr<DeskAuthField>>& fields) {
  bool valid = true;
  for (const auto& weak : fields) {
    // validate() stands left of && so that it runs even after an earlier field failed; the other
    // way round, later fields would not show their messages. Fields already gone are skipped and
    // do not count as invalid.
    if (auto field = weak.lock()) valid = field->validate() && valid;
  }
  return valid;
}

}  // namespace veltaro
