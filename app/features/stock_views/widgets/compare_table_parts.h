#pragma once

// The pieces of a two-stock comparison table, shared by the stock screen's Compare tab and the
// compare-stocks page: a label over three sevenths of the width and each side's value over two
// sevenths, section bands, the header of symbols and the boxes of the symbol picker.

#include <optional>
#include <string>

#include "app/core/theme/color.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

struct CompareCell {
  std::string text;
  Color color;
  bool operator==(const CompareCell&) const = default;
};

// The colour of a change by its sign: gain above 0, loss below, secondary at 0, NaN or none.
Color compareChangeColor(std::optional<double> value);

Gtk::Widget* compareTableLine(const std::string& label, const CompareCell& left,
                              const CompareCell& right);
Gtk::Widget* compareTableSection(const std::string& title);
// "Metrics" over the two sides' symbols.
Gtk::Widget* compareTableHeader(const std::string& left, const std::string& right);
// A side's symbol (or "Select") in the picker strip.
Gtk::Widget* compareSymbolBox(const std::string& text);

}  // namespace veltaro
