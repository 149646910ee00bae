#pragma once

// The desktop sign-in view's text field: its label above a filled box with a leading icon and
// the entry, a show/hide button for hidden text, and the message under the box. It edits a
// shared text controller, so text typed on one panel or in one mode is there in the other. Its
// message shows when it is validated (on submit) and, once shown, again on each edit until the
// text is valid.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/widgets/custom_form_field.h"
#include "app/core/widgets_logic/text_controller.h"

namespace Gtk {
class Entry;
class Label;
class Widget;
}  // namespace Gtk

namespace veltaro {

struct DeskAuthFieldOptions {
  std::shared_ptr<TextController> controller;
  std::string label;
  std::string hint;
  std::string icon;
  bool obscured = false;  // hidden text with a show/hide button
  bool email = false;     // an e-mail keyboard
  FieldValidator validator;
  std::string name;  // the entry's name
};

class DeskAuthField {
 public:
  // The field lives as long as its widget.
  static std::shared_ptr<DeskAuthField> create(DeskAuthFieldOptions options);
  DeskAuthField(const DeskAuthField&) = delete;
  DeskAuthField& operator=(const DeskAuthField&) = delete;

  Gtk::Widget* widget() const { return root_; }
  Gtk::Entry* entry() const { return entry_; }
  // Runs the validator and shows its message under the box; true when valid.
  bool validate();
  const std::optional<std::string>& error() const { return error_; }
  bool hidden() const { return hidden_; }
  void toggleHidden();

 private:
  DeskAuthField() = default;
  void build();
  void refreshLook();

  DeskAuthFieldOptions o_;
  std::weak_ptr<DeskAuthField> self_;
  Gtk::Widget* root_ = nullptr;
  Gtk::Widget* box_ = nullptr;
  Gtk::Entry* entry_ = nullptr;
  Gtk::Label* message_ = nullptr;
  Gtk::Widget* eye_ = nullptr;
  std::optional<std::string> error_;
  bool hidden_ = false;
  bool focused_ = false;
  bool syncing_ = false;
  int listener_ = 0;
};

// Validates every field (each shows its message); true when all are valid.
bool validateDeskAuthFields(const std::vector<std::weak_ptr<DeskAuthField>>& fields);

}  // namespace veltaro
