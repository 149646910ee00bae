#pragma once

// The desktop layout of the tools hub: a category pane with the search field, and the tools of
// the chosen category, of every category or of the search as grids of tiles. Typing anywhere
// on the page starts a search; Ctrl+F focuses the field and Escape clears it.

#include <gdk/gdk.h>

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/keyed_rows.h"
#include "app/core/ui/observable.h"
#include "app/features/market/widgets/market_page_parts.h"
#include "app/features/tool_catalogue/constants/services_data.h"

namespace Gtk {
class Label;
class Widget;
class Entry;
}  // namespace Gtk

namespace veltaro {

class Router;
class TextController;
namespace ui {
class BuildContext;
struct SwitchMemory;
}  // namespace ui

class DesktopServicesPage {
 public:
  explicit DesktopServicesPage(Router* navigator = nullptr);
  ~DesktopServicesPage();
  DesktopServicesPage(const DesktopServicesPage&) = delete;
  DesktopServicesPage& operator=(const DesktopServicesPage&) = delete;

  // The page's layout; its owner starts loading the saved desk after the first build.
  Gtk::Widget* build(ui::BuildContext& ctx);

 private:
  void select(ui::BuildContext& ctx, std::optional<ServiceSection> section);
  void open(const ServiceItem& item);
  void setQuery(const std::string& text);
  void clearSearch();
  void editDesk(ui::BuildContext& ctx);
  bool onKey(GdkEventKey* event);
  bool searching() const;

  Gtk::Widget* header(ui::BuildContext& ctx);
  Gtk::Widget* categoryPane(ui::BuildContext& ctx);
  Gtk::Widget* content(ui::BuildContext& ctx);

  Router* navigator_;
  std::shared_ptr<TextController> controller_;
  ui::Observable<std::string> query_;
  ui::Observable<double> paneWidth_{0};
  std::shared_ptr<ui::SwitchMemory> switchMemory_;
  // The search's matches shown (none while another view shows): a key shows its matches in them.
  ui::detail::ShownWidget<Gtk::Widget> searchView_;
  ui::detail::ShownWidget<ui::KeyedRows> searchSections_;
  // The search's message that nothing matches (shown in place of the sections), and its title.
  ui::detail::ShownWidget<Gtk::Widget> searchNoMatch_;
  ui::detail::ShownWidget<Gtk::Label> searchNoMatchTitle_;
  WeakWidgetRef field_;
  WeakWidgetRef pageFocus_;
};

}  // namespace veltaro
