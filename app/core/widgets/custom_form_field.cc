/*
 * Builds the app's input controls on GTK: form fields with validation, single-line and multi-line
 * text fields, dropdowns, check marks and a search box. The text inputs work with a
 * TextController: an edit is written to the controller, and a listener copies text set on the
 * controller back into the widget. A comparison of the two texts ends that round trip.
 * CustomFormField is an object owned by its own root widget, so its callbacks hold weak
 * references, while the free functions return plain widgets whose lambdas carry copies of what
 * they need. The dropdowns and check marks draw the value they were built with and only report a
 * choice through their callback.
 */
#include "app/core/widgets/custom_form_field.h"

#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/core/layout/screen_layout.h"
#include "app/core/theme/app_colors.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/entry_hint.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/utils/market_time.h"
#include "app/core/widgets/date_picker_sheet.h"
#include "app/core/widgets/overlay_access.h"
#include "app/core/widgets/paint_helpers.h"
#include "app/core/widgets_logic/calendar_day.h"

namespace veltaro {
namespace {

// Text inputs draw no frame of their own: the box around them does.
void installPlainInputCss() {
  // The style sheet is added once for the whole screen. The flag is set only after a screen was
  // found, so a call made before there is a display does nothing and a later call tries again.
  static bool done = false;
  if (done) return;
  auto screen = Gdk::Screen::get_default();
  if (!screen) return;
  done = true;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(
      "entry.vx-plain-input, entry.vx-plain-input:focus, entry.vx-plain-input:disabled,"
      " textview.vx-plain-input, textview.vx-plain-input text {"
      " background: none; border: none; box-shadow: none; outline: none; }"
      " entry.vx-plain-input { padding-left: 0; padding-right: 0; min-height: 36px; }"
      " entry.vx-plain-input.vx-plain-line { min-height: 0; }");
  // One step above application priority, so these rules win over rules the app installs at the
  // plain application priority.
  Gtk::StyleContext::add_provider_for_screen(screen, css,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

void plainInput(Gtk::Widget* w, const AppTextStyle& style) {
  installPlainInputCss();
  w->get_style_context()->add_class("vx-plain-input");
  ui::styled(w, style.style());
}

// Only the border's colour depends on `error`; its width stays 1, so showing or clearing an error
// does not shift the text inside the box.
BoxStyle fieldLook(bool error) {
  return BoxStyle{.color = AppColors::container(),
                  .radius = 8,
                  .padding = Insets::symmetric(12, 2),
                  .border = Border{1, error ? AppColors::loss() : AppColors::border()}};
}

// Runs `onChange` on every change of `controller` for as long as `owner` lives (the listener is
// kept on it under `key`).
void followController(Gtk::Widget* owner, const char* key,
                      const std::shared_ptr<TextController>& controller,
                      std::function<void()> onChange) {
  // The holder shares ownership of the controller, so the controller is still there when the
  // listener is removed, even if the caller dropped it long before. GObject runs the cleanup when
  // `owner` is finalized, and also when data is stored again under the same `key`, so one owner
  // keeps one listener per key.
  const int id = controller->addListener(std::move(onChange));
  auto* holder = new std::pair<std::shared_ptr<TextController>, int>(controller, id);
  g_object_set_data_full(G_OBJECT(owner->gobj()), key, holder, [](gpointer d) {
    auto* h = static_cast<std::pair<std::shared_ptr<TextController>, int>*>(d);
    h->first->removeListener(h->second);
    delete h;
  });
}

Gtk::InputHints capitalizationHints(FieldCapitalization c) {
  switch (c) {
    case FieldCapitalization::sentences:
      return Gtk::INPUT_HINT_UPPERCASE_SENTENCES;
    case FieldCapitalization::words:
      return Gtk::INPUT_HINT_UPPERCASE_WORDS;
    case FieldCapitalization::characters:
      return Gtk::INPUT_HINT_UPPERCASE_CHARS;
    case FieldCapitalization::none:
      break;
  }
  return Gtk::INPUT_HINT_NONE;
}

}  // namespace

// Makes Enter go to the next text input. It sends the window's own Tab move repeatedly and stops
// at the first entry or text view, so buttons on the way are passed over: from a password field, a
// first step may land on its eye button and a second on the next entry.
void moveFocusOnActivate(Gtk::Entry& entry) {
  Gtk::Entry* field = &entry;
  entry.signal_activate().connect([field] {
    auto* window = dynamic_cast<Gtk::Window*>(field->get_toplevel());
    if (window == nullptr) return;
    // The limit of 16 ends the search on a page with no other input. After that, focus stays on
    // the widget the last step reached.
    for (int step = 0; step < 16; ++step) {
      g_signal_emit_by_name(window->gobj(), "move-focus", GTK_DIR_TAB_FORWARD);
      Gtk::Widget* now = window->get_focus();
      // Focus is gone, or the walk went round and came back to where it started: there is no other
      // input to find.
      if (now == nullptr || now == field) return;
      if (dynamic_cast<Gtk::Entry*>(now) != nullptr ||
          dynamic_cast<Gtk::TextView*>(now) != nullptr) {
        return;
      }
    }
  });
}

void stylePlainInput(Gtk::Widget* input, const AppTextStyle& style) {
  plainInput(input, style);
}

// The single-line variant for a box that sets its own height: the extra class lifts the 36 px
// minimum height that the plain style gives an entry.
void stylePlainLine(Gtk::Entry* input, const AppTextStyle& style) {
  plainInput(input, style);
  input->get_style_context()->add_class("vx-plain-line");
  input->set_valign(Gtk::ALIGN_FILL);
}

std::shared_ptr<CustomFormField> CustomFormField::create(CustomFormFieldOptions options) {
  std::shared_ptr<CustomFormField> f(new CustomFormField());
  f->o_ = std::move(options);
  // There is always a controller from here on, so the other methods use it without a null check.
  if (!f->o_.controller) f->o_.controller = std::make_shared<TextController>();
  // `self_` must be set before `build()`, which copies it into the signal handlers. Copied earlier
  // it would be empty, and no handler could ever lock it.
  f->self_ = f;
  f->build();
  // The widget keeps the field alive.
  auto* holder = new std::shared_ptr<CustomFormField>(f);
  // The root widget holds a strong reference, so a caller may drop the returned pointer and the
  // field keeps working while it is on the page. On finalization the listener is removed first,
  // because the controller may belong to the caller and outlive the field.
  g_object_set_data_full(G_OBJECT(f->root_->gobj()), "vx-form-field", holder, [](gpointer d) {
    auto* h = static_cast<std::shared_ptr<CustomFormField>*>(d);
    (*h)->o_.controller->removeListener((*h)->controllerListener_);
    delete h;
  });
  return f;
}

std::string CustomFormField::text() const {
  return o_.controller->text();
}

// Creates the input, then the suffix, the framed row and the error line, and stacks them under the
// label. The handlers capture `weak`: a strong reference held by a child widget would form a cycle
// with the root widget and neither would be freed.
void CustomFormField::build() {
  const CustomFieldType type = o_.type;
  // The pickers are entries that cannot be typed in: read-only here, and further down without
  // keyboard focus too. Their text arrives through the controller.
  const bool picker = type == CustomFieldType::datePicker || type == CustomFieldType::timePicker;
  const bool readOnly = o_.readOnly || picker;
  const AppTextStyle inputStyle = AppTextStyle::text14Regular().textPrimary();
  std::weak_ptr<CustomFormField> weak = self_;

  if (type == CustomFieldType::multiline) {
    auto* view = Gtk::make_managed<Gtk::TextView>();
    view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    view->set_editable(!readOnly);
    view->set_input_hints(capitalizationHints(o_.textCapitalization));
    view->set_top_margin(8);
    view->set_bottom_margin(8);
    plainInput(view, inputStyle);
    // Set before the change handler is connected, so the starting text does not count as an edit
    // by the user.
    view->get_buffer()->set_text(o_.controller->text());
    // At least `lines` lines high; it grows with its text.
    view->set_size_request(-1, multilineMinLines(o_.lines) * 20 + 16);
    if (!o_.enterAddsLine) {
      // Connected with `false`, meaning before the text view's own key handler. Returning true for
      // an Enter key stops the event there; connected after it, the line break would already be in
      // the text.
      view->signal_key_press_event().connect(
          [](GdkEventKey* e) {
            return e->keyval == GDK_KEY_Return || e->keyval == GDK_KEY_KP_Enter ||
                   e->keyval == GDK_KEY_ISO_Enter;
          },
          false);
    }
    // `syncing_` is set while the listener below writes into the buffer. Without the check, text
    // set by code would be treated as typed, marking the field as interacted with and calling
    // `onChanged`.
    view->get_buffer()->signal_changed().connect([weak, view] {
      if (auto f = weak.lock(); f && !f->syncing_) f->userEdited(view->get_buffer()->get_text());
    });
    // Also runs when the user types, since `userEdited` writes to the controller. The texts are
    // equal by then and it returns at once, leaving the buffer and its cursor alone.
    controllerListener_ = o_.controller->addListener([weak, view] {
      auto f = weak.lock();
      if (!f || view->get_buffer()->get_text() == f->o_.controller->text()) return;
      f->syncing_ = true;
      view->get_buffer()->set_text(f->o_.controller->text());
      f->syncing_ = false;
    });
    view->show();
    input_ = view;
  } else {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_has_frame(false);
    entry->set_placeholder_text(o_.hint);
    ui::setHintColour(*entry, AppColors::textSecondary());
    // As in the multi-line branch, the starting text goes in before the change handler exists.
    entry->set_text(o_.controller->text());
    entry->set_editable(!readOnly);
    entry->set_can_focus(!picker);
    if (type == CustomFieldType::password) {
      entry->set_visibility(false);
      entry->property_caps_lock_warning() = o_.passwordConfig.capsLockWarning;
    }
    entry->set_input_hints(capitalizationHints(o_.textCapitalization));
    if (type == CustomFieldType::email) entry->set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
    if (type == CustomFieldType::number) entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    if (type == CustomFieldType::decimal) entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    plainInput(entry, inputStyle);
    entry->signal_changed().connect([weak, entry, type] {
      auto f = weak.lock();
      if (!f || f->syncing_) return;
      std::string text = entry->get_text();
      if (type == CustomFieldType::email) {
        // For "a b" the clean text is "ab", and a cursor at 3 is brought back to 2. `set_text`
        // raises the change signal again from inside this handler; `syncing_` makes that inner
        // call return, so the edit is reported once, with the clean text.
        std::string clean = withoutWhitespace(text);
        if (clean != text) {
          // Typed or pasted blanks are refused.
          int pos = entry->get_position();
          f->syncing_ = true;
          entry->set_text(clean);
          entry->set_position(std::min<int>(pos, static_cast<int>(clean.size())));
          f->syncing_ = false;
          text = clean;
        }
      }
      f->userEdited(text);
    });
    controllerListener_ = o_.controller->addListener([weak, entry] {
      auto f = weak.lock();
      if (!f || entry->get_text() == f->o_.controller->text()) return;
      f->syncing_ = true;
      entry->set_text(f->o_.controller->text());
      // Leaves nothing selected and the cursor at the start after the text was replaced from code.
      entry->select_region(0, 0);
      f->syncing_ = false;
    });
    // A submit callback takes Enter for itself. Only without one does the `next` action make Enter
    // move on to the following input.
    if (o_.onSubmitted) {
      entry->signal_activate().connect([weak] {
        if (auto f = weak.lock(); f && f->o_.onSubmitted) f->o_.onSubmitted();
      });
    } else if (o_.textInputAction == FieldInputAction::next) {
      moveFocusOnActivate(*entry);
    }
    entry->set_hexpand(true);
    entry->show();
    input_ = entry;
  }
  if (!o_.name.empty()) input_->set_name(o_.name);

  // Suffix icon.
  std::string suffixName = o_.suffixIcon;
  // Password and picker fields bring their own icon when the caller names none. A caller's icon on
  // a password field replaces the eye and is a plain picture, so such a field has no button to
  // show its text.
  if (suffixName.empty()) {
    if (type == CustomFieldType::password) suffixName = "eye";
    if (type == CustomFieldType::datePicker) suffixName = "calendar";
    if (type == CustomFieldType::timePicker) suffixName = "clock";
  }
  if (!suffixName.empty()) {
    auto* icon = ui::icon(suffixName, 18, AppColors::textSecondary());
    if (type == CustomFieldType::password && o_.suffixIcon.empty()) {
      suffix_ = ui::tap(icon,
                        [weak] {
                          if (auto f = weak.lock()) f->togglePasswordVisible();
                        },
                        {.tooltip = "Show password", .name = "password-toggle"});
    } else {
      suffix_ = icon;
    }
  }
  ui::Children inner;
  if (o_.prefixIcon) {
    inner.push_back(o_.prefixIcon);
    inner.push_back(ui::gap(8));
  }
  inner.push_back(ui::expanded(input_));
  if (suffix_) inner.push_back(suffix_);
  auto* row = ui::row(inner);
  frame_ = ui::box(row, fieldLook(false));
  Gtk::Widget* frameTarget = frame_;
  if (picker || o_.onTap) {
    // The whole box answers a tap (the pickers open from anywhere on it).
    auto* events = Gtk::make_managed<Gtk::EventBox>();
    events->add(*frame_);
    // For a picker the event box lies above the entry, so a click on the text reaches the box and
    // not the entry. With only `onTap` it stays below, and the input still gets its own clicks.
    events->set_above_child(picker);
    events->add_events(Gdk::BUTTON_RELEASE_MASK);
    events->signal_button_release_event().connect([weak](GdkEventButton*) {
      if (auto f = weak.lock()) f->tap();
      // The event is passed on, so the release still reaches any other handlers.
      return false;
    });
    events->show();
    frameTarget = events;
  }
  auto* error = ui::text("", AppTextStyle::text10Regular().color(AppColors::loss()));
  error->hide();
  // A `show_all` on the page would otherwise reveal the empty error line. Its visibility is left
  // to `showError`.
  error->set_no_show_all(true);
  errorLabel_ = error;
  ui::Children kids;
  kids.push_back(o_.label.empty()
                     ? static_cast<Gtk::Widget*>(ui::gap(0))
                     : ui::text(o_.label, AppTextStyle::text12Medium().textTertiary().poppins()));
  kids.push_back(ui::gap(scaledPx(4)));
  kids.push_back(frameTarget);
  kids.push_back(ui::padding(error, Insets::only(4, 0, 0, 4)));
  root_ = ui::column(kids);
}

// The path of an edit made in the widget. The controller is updated first because `validate` reads
// the text from there, and so that `onChanged` already sees the new value in it. Text set on the
// controller by code does not come through here, so it triggers neither `onChanged` nor the check
// while typing.
void CustomFormField::userEdited(const std::string& text) {
  interacted_ = true;
  syncing_ = true;
  o_.controller->setText(text);
  syncing_ = false;
  if (o_.onChanged) o_.onChanged(text);
  if (o_.checkWhileTyping) validate();
}

// Both tests and displays: the box and the error line are updated before the result is returned.
// True means no validator left a message.
bool CustomFormField::validate() {
  showError(runValidators(o_.validators, o_.controller->text()));
  return !error_.has_value();
}

// Whether there is an error depends on the optional holding a message. An empty optional hides the
// line and brings back the normal border; the label keeps its old text while hidden.
void CustomFormField::showError(const std::optional<std::string>& message) {
  error_ = message;
  auto* label = static_cast<Gtk::Label*>(errorLabel_);
  if (message) {
    label->set_text(*message);
    label->show();
  } else {
    label->hide();
  }
  ui::restyled(frame_, fieldLook(message.has_value()));
}

// The icon shows what a press will do: "eye" while the text is hidden, "eye-off" while it is
// readable. The casts make each part a no-op when the field has another kind of input or suffix.
void CustomFormField::togglePasswordVisible() {
  passwordVisible_ = !passwordVisible_;
  if (auto* entry = dynamic_cast<Gtk::Entry*>(input_)) entry->set_visibility(passwordVisible_);
  if (auto* b = dynamic_cast<Gtk::Button*>(suffix_)) {
    if (auto* img = dynamic_cast<Gtk::Image*>(b->get_child())) {
      ui::setIcon(img, passwordVisible_ ? "eye-off" : "eye", 18, AppColors::textSecondary());
    }
    b->set_tooltip_text(passwordVisible_ ? "Hide password" : "Show password");
  }
}

void CustomFormField::tap() {
  // The caller's action replaces the built-in one, so a picker field with `onTap` opens no picker
  // of its own.
  if (o_.onTap) {
    o_.onTap();
    return;
  }
  // A picker may still be open when the page with the field is gone, hence the weak reference in
  // its callbacks. An empty result leaves the text as it was.
  std::weak_ptr<CustomFormField> weak = self_;
  if (o_.type == CustomFieldType::datePicker) {
    showAppDatePicker(root_, {1900, 1, 1}, CalendarDay::today(), {2100, 1, 1},
                      [weak](std::optional<CalendarDay> d) {
                        auto f = weak.lock();
                        if (!f || !d) return;
                        // The listener set up in `build` carries the text on to the entry.
                        f->o_.controller->setText(formatDdMmYyyy(*d));
                      });
  } else if (o_.type == CustomFieldType::timePicker) {
    // The time handed to the picker is taken from the market clock, not from the device's local
    // time or from the text already in the field.
    const std::tm tm = MarketTime::fields(MarketTime::nowSeconds());
    showAppTimePicker(root_, {tm.tm_hour, tm.tm_min}, [weak](std::optional<TimeOfDay> t) {
      auto f = weak.lock();
      if (!f || !t) return;
      f->o_.controller->setText(formatTimeOfDay(*t));
    });
  } else {
    input_->grab_focus();
  }
}

// Fields that no longer exist are skipped, and a form without live fields passes.
bool AppForm::validate() {
  bool ok = true;
  for (auto& w : fields_) {
    // `validate` stands on the left of `&&` on purpose: written as `ok && f->validate()`, the loop
    // would skip the fields after the first failure and their errors would not appear.
    if (auto f = w.lock()) ok = f->validate() && ok;
  }
  return ok;
}

// Wraps `view` so that it grows with its text between two line counts and scrolls beyond the upper
// one. `minLines` must not exceed `maxLines`, as `std::clamp` needs ordered bounds.
Gtk::ScrolledWindow* linesScroller(Gtk::TextView* view, int minLines, int maxLines) {
  int width = 0, line = 0;
  // Measures one line in the view's current font, so the view has to be styled before this call; a
  // font set later would leave the limits at the old line height.
  view->create_pango_layout("Ag")->get_pixel_size(width, line);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->set_min_content_height(line * minLines);
  scroller->set_max_content_height(line * maxLines);
  scroller->set_hexpand(true);
  scroller->add(*view);
  scroller->show();
  // The view's own height is its text's, but a parent laying out by width may give the scroller
  // only its minimum: the minimum follows the text at the view's width, from `minLines` up to
  // `maxLines` (the adjustment tells when the text's height may have changed).
  auto follow = [scroller, view, least = line * minLines, most = line * maxLines] {
    const int width = view->get_allocated_width();
    // Before the first real allocation the width is 1 or less, and text wrapped to that would come
    // out absurdly tall.
    if (width <= 1) return;
    int minimum = 0, natural = 0;
    view->get_preferred_height_for_width(width, minimum, natural);
    const int wanted = std::clamp(natural, least, most);
    // Set only when it differs: this runs from the view's own allocation, and a new minimum asks
    // for another layout pass.
    if (scroller->get_min_content_height() != wanted) scroller->set_min_content_height(wanted);
  };
  scroller->get_vadjustment()->signal_changed().connect(follow);
  view->signal_size_allocate().connect([follow](Gtk::Allocation&) { follow(); });
  return scroller;
}

namespace {

// The journal look's multi-line field: see AppTextFieldOptions::maxLines.
Gtk::Widget* journalTextArea(const AppTextFieldOptions& o,
                             const std::shared_ptr<TextController>& controller) {
  const AppTextStyle style = AppTextStyle::text14Regular().textPrimary();
  auto* view = Gtk::make_managed<Gtk::TextView>();
  view->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Tab moves on to the next widget instead of entering a tab character.
  view->set_accepts_tab(false);
  view->set_input_hints(capitalizationHints(o.capitalization));
  plainInput(view, style);
  view->get_buffer()->set_text(controller->text());
  view->set_sensitive(o.enabled);
  if (!o.name.empty()) view->set_name(o.name);
  view->show();
  // Comes after `plainInput`, since `linesScroller` measures the line in the view's font.
  auto* scroller = linesScroller(view, 1, o.maxLines);
  // GTK 3's text view has no placeholder of its own, so the hint is a label laid over the text and
  // shown while the text is empty.
  Gtk::Widget* hint = ui::text(
      o.hint, AppTextStyle::text14Regular().color(AppColors::textTertiary()), {.maxLines = 1});
  hint->set_halign(Gtk::ALIGN_START);
  hint->set_valign(Gtk::ALIGN_START);
  // Keeps a `show_all` from bringing the hint back over existing text.
  hint->set_no_show_all(true);
  hint->set_visible(controller->text().empty());
  auto* stack = Gtk::make_managed<Gtk::Overlay>();
  stack->add(*scroller);
  stack->add_overlay(*hint);
  // Clicks on the hint go through to the text view below, so tapping the hint places the cursor.
  stack->set_overlay_pass_through(*hint, true);
  stack->show();
  // Captures copies, because the signal handler that uses it runs long after the options are gone.
  auto look = [enabled = o.enabled, focus = o.focusColor.value_or(kBrandGreen)](bool focused) {
    return BoxStyle{
        .color = AppColors::container(),
        .radius = 10,
        .padding = Insets::symmetric(12, 10),
        .border = focused && enabled ? Border{1.2, focus} : Border{1, AppColors::border()}};
  };
  auto* frame = ui::box(stack, look(false));
  view->property_is_focus().signal_changed().connect(
      [frame, look, view] { ui::restyled(frame, look(view->is_focus())); });
  auto onChanged = o.onChanged;
  view->get_buffer()->signal_changed().connect([view, hint, controller, onChanged] {
    const std::string text = view->get_buffer()->get_text();
    hint->set_visible(text.empty());
    // When the buffer already matches the controller there is nothing to write back or report. The
    // hint is updated before this test, so it follows text set by code as well.
    if (text == controller->text()) return;
    controller->setText(text);
    if (onChanged) onChanged(text);
  });
  followController(frame, "vx-text-field", controller, [view, controller] {
    if (view->get_buffer()->get_text() != controller->text())
      view->get_buffer()->set_text(controller->text());
  });
  return frame;
}

}  // namespace

// Several lines are offered in the journal looks only; a `standard` field stays a single line
// whatever `maxLines` says. The result is the bare frame, or a row or column around it when
// `beside` or `check` is given.
Gtk::Widget* appTextField(AppTextFieldOptions o) {
  auto controller = o.controller ? o.controller : std::make_shared<TextController>();
  if (o.maxLines > 1 && o.look != AppTextFieldLook::standard) return journalTextArea(o, controller);
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_has_frame(false);
  entry->set_placeholder_text(o.hint);
  // A soft grey at 70 % over the field's fill (the toolkit draws a hint without transparency).
  if (o.look == AppTextFieldLook::standard)
    ui::setHintColour(*entry, AppColors::card().mix(Color::hex(0x9CA3AF), 0.7));
  entry->set_text(controller->text());
  entry->set_sensitive(o.enabled);
  entry->set_activates_default(false);
  if (o.numeric) entry->set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  if (!o.name.empty()) entry->set_name(o.name);
  const bool journal = o.look != AppTextFieldLook::standard;
  const AppTextStyle textStyle =
      journal ? AppTextStyle::text14Regular() : AppTextStyle::text16Regular();
  if (journal) {
    plainInput(entry, AppTextStyle(textStyle).textPrimary());
  } else {
    // The standard field is its line and its inner spacing: no taller input inside.
    stylePlainLine(entry, AppTextStyle(textStyle).textPrimary());
  }
  entry->set_hexpand(true);
  entry->show();
  ui::Children kids;
  if (!o.prefix.empty()) {
    kids.push_back(ui::text(o.prefix, AppTextStyle(textStyle).textSecondary()));
    kids.push_back(ui::gap(8));
  }
  if (o.leading != nullptr) {
    kids.push_back(o.leading);
    kids.push_back(ui::gap(8));
  }
  kids.push_back(ui::expanded(entry));
  if (o.trailing != nullptr) {
    kids.push_back(ui::gap(8));
    kids.push_back(o.trailing);
  }
  auto look = [enabled = o.enabled, focus = o.focusColor.value_or(kBrandGreen), kind = o.look,
               prefixed = !o.prefix.empty()](bool focused, bool refused) {
    if (kind != AppTextFieldLook::standard) {
      // The compact field is 44 outside, focused or not (the 1.2 px line is laid out as 1 px).
      const bool compact = kind == AppTextFieldLook::journalCompact;
      return BoxStyle{
          .color = AppColors::container(),
          .radius = 10,
          .padding = compact ? Insets::symmetric(12, 0) : Insets::symmetric(12, 6),
          .border = focused && enabled ? Border{1.2, focus} : Border{1, AppColors::border()},
          .minHeight = compact ? std::optional<double>(44) : std::nullopt};
    }
    // The order of the cases is the priority: a disabled field never shows red, and a refused one
    // stays red with focus, only thicker (1.5 instead of 1).
    Border border = !enabled  ? Border{1, kSoftGray.withOpacityFactor(0.1)}
                    : refused ? Border{focused ? 1.5 : 1.0, AppColors::loss()}
                    : focused ? Border{1.5, focus}
                              : Border{1, kSoftGray.withOpacityFactor(0.3)};
    // 16 inside the outline's outer edge on every side, and a prefix 12 from the left edge. The
    // toolkit lays an outline out in whole pixels, so 1.5 takes 1 as at rest and focus moves
    // nothing.
    constexpr double kOutline = 1;
    // The outline counts as part of the spacing: 15 of padding plus 1 of line gives 16. With a
    // prefix the left side is 11 plus 1, which is 12.
    const double in = 16 - kOutline;
    const double left = (prefixed ? 12 : 16) - kOutline;
    return BoxStyle{.color = AppColors::card(),
                    .radius = 12,
                    .padding = Insets::only(in, in, in, left),
                    .border = border};
  };
  // Whether the outline says the text is refused: only when asked for, by the check's line.
  auto refused = [check = o.outlineRefusal ? o.check : nullptr](const std::string& text) {
    return check && !check(text).empty();
  };
  // The starting text is checked as well, so a field that opens with a refused value is outlined
  // from the start.
  auto* frame = ui::box(ui::row(kids), look(false, refused(controller->text())));
  // Outlined while it is its window's focus field, however the focus came (also before the
  // field was shown) and while the window itself is in the background.
  entry->property_is_focus().signal_changed().connect([frame, look, entry, refused] {
    ui::restyled(frame, look(entry->is_focus(), refused(entry->get_text())));
  });
  auto onChanged = o.onChanged;
  Gtk::Label* line = nullptr;
  if (o.check) {
    line = dynamic_cast<Gtk::Label*>(
        ui::text(" ", AppTextStyle::text12Regular().color(AppColors::loss()), {.wrap = true}));
    // Whether the line is visible is decided by `showLine` alone, not by a `show_all` on the page.
    line->set_no_show_all(true);
    line->set_margin_top(4);
    line->set_margin_start(4);
  }
  // What the check says of `text`, shown on the line under the field ("" for nothing).
  auto showLine = [line, check = o.check](const std::string& text) -> std::string {
    // Without a check there is no line, and the function answers "" without calling the empty
    // `check`.
    if (line == nullptr) return {};
    std::string said = check(text);
    line->set_text(said);
    line->set_visible(!said.empty());
    return said;
  };
  const bool outlined = o.outlineRefusal && o.check;
  // The message and outline are settled before the controller and `onChanged` hear of the text, so
  // their listeners find the field up to date. The check's answer is reused for the outline
  // instead of asking twice. Unlike in CustomFormField, text that code sets on the controller also
  // passes through here once it changes the entry, and so reaches `onChanged`.
  entry->signal_changed().connect([entry, controller, onChanged, showLine, outlined, frame, look] {
    const std::string said = showLine(entry->get_text());
    if (outlined) ui::restyled(frame, look(entry->is_focus(), !said.empty()));
    controller->setText(entry->get_text());
    if (onChanged) onChanged(entry->get_text());
  });
  followController(frame, "vx-text-field", controller, [entry, controller] {
    if (entry->get_text() != controller->text()) entry->set_text(controller->text());
  });
  Gtk::Widget* field = frame;
  if (o.beside != nullptr) {
    o.beside->set_valign(Gtk::ALIGN_CENTER);
    // `beside` stands outside the frame, and the check's line goes below both.
    field = ui::row({ui::expanded(frame), o.beside}, {.spacing = 8});
  }
  if (line == nullptr) return field;
  Gtk::Widget* out = ui::column({field, line});
  // Settles the line for the starting text: a message if the check has one, hidden otherwise.
  showLine(controller->text());
  return out;
}

// The label is fixed when the button is built: a choice calls `onChanged` and does not alter the
// text shown. The caller shows the new value by building the button again with it.
Gtk::Widget* customDropdownButton(CustomFormDropdownOptions o) {
  const bool empty = o.value.empty();
  auto* valueText = ui::text(empty ? o.hint : o.value,
                             AppTextStyle::text14Regular().poppins().color(
                                 empty ? AppColors::textSecondary() : AppColors::textPrimary()),
                             {.maxLines = 1});
  auto* box = ui::row({ui::expanded(valueText),
                       ui::icon("chevron-down", scaledPx(20), AppColors::textSecondary())});
  // The options are moved only after the value and hint were read above. They are shared because
  // both the click handler and the menu's callback need them after this function has returned.
  std::shared_ptr<CustomFormDropdownOptions> shared =
      std::make_shared<CustomFormDropdownOptions>(std::move(o));
  auto* button = ui::tap(
      box, {},
      {.style =
           InteractiveStyle{.box = BoxStyle{.color = AppColors::container(),
                                            .radius = Corners(scaled(8)),
                                            .padding = Insets::symmetric(12, 12),
                                            .border = Border{1, AppColors::border()}},
                            .hoverOverlay = AppColors::textPrimary().withOpacityFactor(0.04),
                            .pressedOverlay = AppColors::textPrimary().withOpacityFactor(0.08)},
       .name = shared->name.empty() ? shared->label : shared->name});
  // Connected separately rather than given to `ui::tap`, because the handler needs the finished
  // button as the menu's anchor.
  button->signal_clicked().connect([shared, button] {
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < shared->options.size(); ++i) {
      // There is no early exit, so among equal options the last one is marked. A value that is not
      // in the list leaves nothing marked.
      if (shared->options[i] == shared->value) selected = i;
    }
    CustomDropdown::show(
        button, shared->options, selected, AppColors::container(), scaled(8),
        AppTextStyle::text14Regular().textPrimary().poppins(),
        [shared](std::optional<std::size_t> chosen) {
          // Closing the menu without a choice gives an empty optional, and then `onChanged` is not
          // called.
          if (chosen && *chosen < shared->options.size() && shared->onChanged) {
            shared->onChanged(shared->options[*chosen]);
          }
        },
        shared->menuMaxHeight);
  });
  return button;
}

Gtk::Widget* customFormDropdown(CustomFormDropdownOptions o) {
  // Copied up front because `o` is moved into the button within the expression below. The button
  // still gets its own label, which serves as its name if `name` is empty.
  std::string label = o.label;
  return ui::column({ui::text(label, AppTextStyle::text14Medium().textSecondary().poppins()),
                     ui::gap(scaledPx(4)), customDropdownButton(std::move(o))});
}

void CustomDropdown::show(Gtk::Widget* anchor, const std::vector<std::string>& labels,
                          std::optional<std::size_t> selected, Color color, double radius,
                          const AppTextStyle& textStyle,
                          std::function<void(std::optional<std::size_t>)> onDone,
                          std::optional<int> maxHeight) {
  ui::OverlayLayer* layer = overlayLayerOf(anchor);
  if (labels.empty() || !layer) {
    // With nothing to show, or no layer to show it on, the caller is answered at once, before
    // `show` returns, in the same form as for no choice.
    if (onDone) onDone(std::nullopt);
    return;
  }
  std::vector<ui::MenuItem> items;
  for (const auto& l : labels) items.push_back({.label = l});
  layer->showMenu(anchor, items, std::move(onDone),
                  {.itemHeight = 48,
                   .selected = selected,
                   .color = color,
                   .radius = radius,
                   .textStyle = textStyle,
                   .maxHeight = maxHeight});
}

// A round mark with its label, both inside the tap area. `selected` is fixed at build time; a tap
// only calls `onTap`, and the mark changes when the widget is built again.
Gtk::Widget* customCheckbox(const std::string& label, bool selected, std::function<void()> onTap) {
  // The mark's sizes are design units, scaled with the screen.
  const int side = scaledPx(18);
  const double inner = scaled(3);
  auto* dot = ui::paint(
      [selected, inner](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
        double r = std::min(w, h) / 2;
        // The line is 2 wide and centred on its path, so the radius is 1 less than half the side:
        // at 18 px the path runs at 8 and the ring covers 7 to 9, just inside the area.
        cr->arc(w / 2, h / 2, r - 1, 0, 2 * M_PI);
        if (selected) {
          paint::setColor(cr, kBrandGreen);
          // Keeps the circle as the current path, which the stroke below needs; a plain fill would
          // clear it and the ring would not be drawn.
          cr->fill_preserve();
        }
        paint::setColor(cr, selected ? kBrandGreen : AppColors::textSecondary());
        cr->set_line_width(2);
        cr->stroke();
        if (selected) {
          cr->arc(w / 2, h / 2, inner, 0, 2 * M_PI);
          paint::setColor(cr, Color::hex(0xFFFFFF));
          cr->fill();
        }
      },
      {side, side});
  dot->set_valign(Gtk::ALIGN_CENTER);
  auto* row = ui::row(
      {dot, ui::gap(scaledPx(8)),
       ui::text(label, AppTextStyle::text14Regular().textPrimary().poppins(), {.maxLines = 1})});
  auto* b = ui::tap(ui::padding(row, Insets::symmetric(0, scaled(4))), std::move(onTap),
                    {.style = InteractiveStyle{}, .name = label});
  b->set_halign(Gtk::ALIGN_START);
  return b;
}

// A single-choice group: options equal to `selected` are marked, and none if nothing matches.
// Tapping the marked option reports it again.
Gtk::Widget* customCheckboxGroup(CustomCheckboxGroupOptions o) {
  ui::Children marks;
  auto onChanged = o.onChanged;
  for (std::size_t i = 0; i < o.options.size(); ++i) {
    const std::string option = o.options[i];
    marks.push_back(customCheckbox(option, option == o.selected, [onChanged, option] {
      if (onChanged) onChanged(option);
    }));
    // In a plain row the spacing is a widget between neighbours, so three options get two gaps. A
    // wrapping layout spaces its children itself, and gap widgets there could end up at the start
    // of a line.
    if (!o.wrap && i + 1 < o.options.size()) marks.push_back(ui::gap(o.spacing));
  }
  if (o.wrap) return ui::wrap(marks, {.spacing = o.spacing, .runSpacing = scaledPx(8)});
  return ui::row(marks);
}

Gtk::Widget* customSearch(CustomSearchOptions o) {
  auto controller = o.controller ? o.controller : std::make_shared<TextController>();
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  entry->set_has_frame(false);
  entry->set_placeholder_text(o.hint);
  entry->set_text(controller->text());
  entry->set_name("search");
  plainInput(entry, AppTextStyle().size(14).regular().textPrimary());
  entry->set_hexpand(true);
  entry->show();
  auto onChanged = o.onChanged;
  // Text set by code arrives here too, through the listener below, so `onChanged` is called for it
  // as for typing.
  entry->signal_changed().connect([entry, controller, onChanged] {
    controller->setText(entry->get_text());
    if (onChanged) onChanged(entry->get_text());
  });
  auto* frame = ui::box(
      ui::row({ui::icon("search", 20, AppColors::textTertiary()), ui::gap(8), ui::expanded(entry)}),
      BoxStyle{.color = AppColors::container(), .radius = 8, .padding = Insets::symmetric(16, 0)});
  frame->set_size_request(-1, 48);
  followController(frame, "vx-search", controller, [entry, controller] {
    // The comparison ends the loop: a typed text comes back from the controller equal to the
    // entry's, and setting it again would disturb the cursor.
    if (entry->get_text() != controller->text()) entry->set_text(controller->text());
  });
  return frame;
}

}  // namespace veltaro
