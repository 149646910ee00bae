#pragma once

// The desktop pages' one stock search field: the user types part of a symbol or a company name
// and picks one of at most eight ranked matches from a drop-down under the field, with the
// arrow keys and Enter or with the mouse. The pick goes to `onSelected`; the field never filters
// out or refuses a stock (`excluded` ones only carry a tag).

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/stock_model.h"

namespace veltaro {

// A handle on a field's text input that its owner keeps to move the focus there.
class DeskFocusNode {
 public:
  void requestFocus() const;
  bool hasFocus() const;
  Gtk::Entry* entry() const { return entry_; }
  void attach(Gtk::Entry* entry);

 private:
  Gtk::Entry* entry_ = nullptr;
};

struct DeskStockAutocomplete {
  std::function<void(const StockModel&)> onSelected;
  std::string hint = "Search stock";
  std::shared_ptr<DeskFocusNode> focusNode;  // none: the field keeps its own
  bool autofocus = false;
  std::set<std::string> excluded;  // upper-case symbols that get the tag
  // Read at each drop-down build instead of `excluded` when given (a set that changes).
  std::function<bool(const std::string& upperSymbol)> isExcluded;
  std::string excludedLabel = "Added";
  double width = 300;  // of the drop-down
  double height = 36;
  std::string icon = "search";
  bool clearOnSelect = true;
  bool hasError = false;
  std::string name = "desk-stock-search";  // widget name of the text input
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
