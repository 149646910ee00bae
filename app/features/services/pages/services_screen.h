#pragma once

// The tools hub at "/services": the phone hub of the whole catalogue with the user's Trading
// Desk and a search, and the desktop tools page in the desktop layout.

#include <memory>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/features/services/pages/desktop_services_page.h"
#include "app/features/tool_catalogue/constants/services_data.h"

namespace veltaro {

class Router;
class TextController;

class ServicesScreen : public ui::Page {
 public:
  // Tools open on `navigator` (the app's router when null).
  explicit ServicesScreen(Router* navigator = nullptr);
  ~ServicesScreen() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;

 private:
  Gtk::Widget* normalBody(ui::BuildContext& ctx);
  Gtk::Widget* searchBar(ui::BuildContext& ctx);
  Gtk::Widget* searchBody(ui::BuildContext& ctx);
  Gtk::Widget* grid(const ui::BuildContext& ctx, const ServiceList& items, bool desk, bool live);
  void startSearch();
  void stopSearch();
  void onSearchChanged(const std::string& text);
  void open(const ServiceItem& item);

  Router* navigator_;
  ui::Observable<bool> searching_{false};
  ui::Observable<std::string> text_;
  ServiceList results_;
  double width_ = 420;
  DesktopServicesPage desktop_;
};

}  // namespace veltaro
