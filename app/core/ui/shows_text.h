#pragma once

// A widget that draws one text of its own instead of holding a label (a table's figure, a text
// scaled down to its width): `ui::shownText` finds it by that text as it finds a label, so tests,
// the window probe and screen readers read it as one.

#include <string>

namespace veltaro::ui {

class ShowsText {
 public:
  // The whole text, as given (not as cut or scaled to its place).
  virtual const std::string& text() const = 0;

 protected:
  ~ShowsText() = default;
};

}  // namespace veltaro::ui
