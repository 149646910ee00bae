#pragma once

// The desktop portfolio's holdings card: the title with its count and a search box, the
// column header that sorts, the rows of the holdings under the shared filter and the desktop
// sort, fitted to the card's width, and a totals footer.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/widgets_logic/text_controller.h"

namespace veltaro {

// The search box's text; the page keeps one per main column.
struct DeskPv3Search {
  std::shared_ptr<TextController> controller = std::make_shared<TextController>();
  ui::Observable<std::string> query;
};

struct DeskPv3HoldingsSliver {
  std::function<void(const std::string&)> onTap;
  // The symbol to highlight.
  const ui::Observable<std::optional<std::string>>* selected = nullptr;
  std::function<void()> onAdd;
  std::shared_ptr<DeskPv3Search> search;
  Gtk::Widget* build(ui::BuildContext& ctx) const;
};

}  // namespace veltaro
