#pragma once

// The shared inputs of the phone screens: the labelled form field, the plain text field, the
// drop-down, single-choice marks, the search box and the keyboard bar wrapper.

#include <gtkmm/widget.h>

namespace Gtk {
class Entry;
class ScrolledWindow;
class TextView;
}  // namespace Gtk

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/app_text_style.h"
#include "app/core/theme/color.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

enum class CustomFieldType {
  text,
  password,
  email,
  number,
  decimal,
  multiline,
  datePicker,
  timePicker
};

using FieldValidator = std::function<std::optional<std::string>(const std::string&)>;

// How typed words are capitalised (handed to the input method as hints).
enum class FieldCapitalization { none, sentences, words, characters };
// The keyboard's action key. A desktop keyboard has none: `next` makes Enter move the focus to the
// next field; `done` and the default leave Enter to `onSubmitted`.
enum class FieldInputAction { platformDefault, next, done };

// The password type's options; obscuring and the eye button come with the type itself.
struct PasswordConfig {
  // The toolkit's caps-lock warning in the field while the text is hidden.
  bool capsLockWarning = true;
};

struct CustomFormFieldOptions {
  std::string label;
  std::string hint;
  std::optional<double> lines;
  std::shared_ptr<TextController> controller;
  std::vector<FieldValidator> validators;
  CustomFieldType type = CustomFieldType::text;
  bool readOnly = false;
  std::function<void()> onTap;
  std::string suffixIcon;
  Gtk::Widget* prefixIcon = nullptr;
  std::function<void(const std::string&)> onChanged;
  FieldCapitalization textCapitalization = FieldCapitalization::none;
  FieldInputAction textInputAction = FieldInputAction::platformDefault;
  PasswordConfig passwordConfig;
  // Enter in a one-line field, in place of the keyboard action: the e-mail action page's new
  // password focuses its confirmation, and Enter there submits the form.
  std::function<void()> onSubmitted;
  std::string name;
  // False: the checks run only when the form is validated (a save), and a message stays until
  // the next validation.
  bool checkWhileTyping = true;
  // False (multiline only): Enter starts no new line; the text still wraps over the lines.
  bool enterAddsLine = true;
};

class CustomFormField {
 public:
  // The field lives as long as its widget.
  static std::shared_ptr<CustomFormField> create(CustomFormFieldOptions options);
  Gtk::Widget* widget() const { return root_; }

  // Runs the validators and shows the first message under the field; true when valid.
  bool validate();
  const std::optional<std::string>& error() const { return error_; }
  bool interacted() const { return interacted_; }
  bool passwordVisible() const { return passwordVisible_; }
  std::string text() const;
  // What a tap on the field does (the picker fields open their picker).
  void tap();
  void togglePasswordVisible();

 private:
  CustomFormField() = default;
  void build();
  void userEdited(const std::string& text);
  void showError(const std::optional<std::string>& message);

  CustomFormFieldOptions o_;
  bool passwordVisible_ = false;
  bool interacted_ = false;
  bool syncing_ = false;
  int controllerListener_ = 0;
  std::optional<std::string> error_;
  Gtk::Widget* root_ = nullptr;
  Gtk::Widget* input_ = nullptr;
  Gtk::Widget* frame_ = nullptr;
  Gtk::Widget* errorLabel_ = nullptr;
  Gtk::Widget* suffix_ = nullptr;
  std::weak_ptr<CustomFormField> self_;
};

// The enclosing form: validates every field that is still shown.
class AppForm {
 public:
  void add(const std::shared_ptr<CustomFormField>& field) { fields_.push_back(field); }
  bool validate();

 private:
  std::vector<std::weak_ptr<CustomFormField>> fields_;
};

// Gives an entry or text view the app's frameless input look in `style` (its box draws the frame).
void stylePlainInput(Gtk::Widget* input, const AppTextStyle& style);

// Enter in `entry` moves the focus on to the next place to type (an entry or a text view), past
// buttons such as a password's eye toggle: the keyboard's "next" action.
void moveFocusOnActivate(Gtk::Entry& entry);

// A multi-line text view in a scroller as high as its text, from `minLines` up to `maxLines` of
// the view's font; more text scrolls inside it.
Gtk::ScrolledWindow* linesScroller(Gtk::TextView* view, int minLines, int maxLines);
// The same for a one-line entry in a box whose look gives the field's height: the entry asks for
// no height of its own and fills the box's, its text centred in it.
void stylePlainLine(Gtk::Entry* input, const AppTextStyle& style);

// The plain text field's looks. `journal`: the journal form's field, on the container colour
// inside the border colour with curved corners and a 1.2 px outline in the focus colour while
// focused; `journalCompact` is that field as low as the form's 44 px value boxes beside it.
enum class AppTextFieldLook { standard, journal, journalCompact };

struct AppTextFieldOptions {
  std::string hint;
  std::shared_ptr<TextController> controller;
  bool numeric = false;
  bool enabled = true;
  std::function<void(const std::string&)> onChanged;
  std::string prefix;
  std::string name;
  std::optional<Color> focusColor;  // the outline while focused; default the brand green
  // Shown inside the outline before the text (after `prefix`) and after it, e.g. a search icon
  // and a clear button (managed widgets; none by default).
  Gtk::Widget* leading = nullptr;
  Gtk::Widget* trailing = nullptr;
  // Shown 8 to the right of the outline, centred on it, with the check's line under both (a
  // managed widget, e.g. an Apply button; none by default).
  Gtk::Widget* beside = nullptr;
  // Every edit, typed or set through the controller: the line shown under the field in the loss
  // colour ("" or none: no line), such as the rule a number field's text breaks. The text itself
  // is never changed.
  std::function<std::string(const std::string&)> check;
  // With `check`: the standard field's outline is in the loss colour while that line says
  // something (1.5 px while focused).
  bool outlineRefusal = false;
  AppTextFieldLook look = AppTextFieldLook::standard;
  // Above 1 (the journal looks only): a multi-line input one line high that grows with its text
  // up to this many lines and scrolls beyond, the hint over it while it is empty.
  int maxLines = 1;
  FieldCapitalization capitalization = FieldCapitalization::none;
};
Gtk::Widget* appTextField(AppTextFieldOptions options);

struct CustomFormDropdownOptions {
  std::string label;
  std::string value;  // empty: nothing chosen, the hint shows
  std::vector<std::string> options;
  std::function<void(const std::string&)> onChanged;
  std::string hint = "Select an option";
  std::string name;                  // the button's name; empty: the label
  std::optional<int> menuMaxHeight;  // the open list's tallest height; none: as tall as it fits
};
Gtk::Widget* customFormDropdown(CustomFormDropdownOptions options);
// The outlined button alone, for a form that names it with a heading of its own.
Gtk::Widget* customDropdownButton(CustomFormDropdownOptions options);

class CustomDropdown {
 public:
  // Opens a pick list under `anchor`, at most `maxHeight` tall when given (a longer one
  // scrolls); `onDone` gets the chosen index, or nothing when the list is dismissed or empty (an
  // empty list opens nothing).
  static void show(Gtk::Widget* anchor, const std::vector<std::string>& labels,
                   std::optional<std::size_t> selected, Color color, double radius,
                   const AppTextStyle& textStyle,
                   std::function<void(std::optional<std::size_t>)> onDone,
                   std::optional<int> maxHeight = std::nullopt);
};

Gtk::Widget* customCheckbox(const std::string& label, bool selected, std::function<void()> onTap);

struct CustomCheckboxGroupOptions {
  std::vector<std::string> options;
  std::string selected;
  std::function<void(const std::string&)> onChanged;
  int spacing = 12;
  bool wrap = false;
};
Gtk::Widget* customCheckboxGroup(CustomCheckboxGroupOptions options);

struct CustomSearchOptions {
  std::string hint;
  std::function<void(const std::string&)> onChanged;
  std::shared_ptr<TextController> controller;
};
Gtk::Widget* customSearch(CustomSearchOptions options);

// On the desktop there is no on-screen keyboard: the child as it is.
inline Gtk::Widget* keyboardDoneBar(Gtk::Widget* child) {
  return child;
}

}  // namespace veltaro
