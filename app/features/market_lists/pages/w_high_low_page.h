#pragma once

// The 52-week high and low list (`/52w-high-low`): on a phone five tabs of sortable tables with a
// sector filter shared by the tabs; at desktop width the desk 52-week page.

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"

namespace veltaro {

class Desk52WeekPage;
class TabController;

class WHighLowPage : public ui::Page {
 public:
  WHighLowPage();
  ~WHighLowPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  std::shared_ptr<TabController> tabs_;
  ui::Observable<int> tab_{0};
  ui::Observable<std::optional<std::string>> sector_{std::nullopt};
  int tabListener_ = 0;
  std::unique_ptr<Desk52WeekPage> desk_;
};

}  // namespace veltaro
