#pragma once

// What each desktop alert and journal page keeps besides its own rows and filters, and what the
// pages do with it alike: the toolbar search and its text, the revision whose change rebuilds the
// views, the measured width, the table's place (its sort and scroll), the page's context and
// widgets; the search field, the Ctrl/Meta+N and +F keys, the page frame and the snack messages.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/state/lifetime.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

struct DeskAlertPageState {
  std::string query;
  std::shared_ptr<TextController> search = std::make_shared<TextController>();
  DeskTablePlace place;
  int placeColumns = -1;
  ui::Observable<int> revision{0};
  ui::Observable<int> width{0};
  ProviderContainer* container = nullptr;
  std::optional<ui::BuildContext> ctx;
  WeakWidgetRef page;
  WeakWidgetRef searchBox;

  // Takes the container and context of the page's build.
  void begin(ui::BuildContext& context);
  // Rebuilds what watches the revision.
  void changed();
  // The failure's sentence, or `text`, in a snack bar while the page has its context.
  void showError(const std::exception_ptr& error) const;
  void showNotice(const std::string& text) const;
  // The table's place while it keeps `columns` columns; a new column set starts afresh with the
  // first sort.
  void keepPlace(int columns);
  // Empties the search and its field (the field's own change then finds nothing new).
  void clearQuery();
  // The toolbar search named `name`: its text becomes `query`, and the views are rebuilt.
  Gtk::Widget* searchField(LifetimeToken token, const std::string& name);
  // `layout` as the page: Ctrl/Meta+N runs `onNew`, +F puts the focus into the search; kept as
  // `page`.
  Gtk::Widget* frame(Gtk::Widget* layout, LifetimeToken token, std::function<void()> onNew);
};

}  // namespace veltaro
