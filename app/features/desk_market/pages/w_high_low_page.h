#pragma once

// The 52-week high and low list (`/52w-high-low`): on a phone five tabs of sortable tables with a
// sector filter shared by the tabs; at desktop width the desk 52-week page.

#include <memory>
#include <optional>
#include <string>

#include "app/core/services/analytics_service.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"

namespace veltaro {

class Desk52WeekPage;
class TabController;
struct Pv3PagePosition;

class WHighLowPage : public ui::Page, ScreenshotAnalyticsMixin {
 public:
  WHighLowPage();
  ~WHighLowPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

 private:
  // Moves the pages to tab `index` over 300 ms, unless they are there already.
  void movePagesTo(int index);
  // Moves the pages from where they are to rest on tab `index` (after a swipe).
  void settlePagesOn(int index);

  std::shared_ptr<TabController> tabs_;
  std::shared_ptr<Pv3PagePosition> position_;  // the pages' place, in tabs
  Gtk::Widget* pager_ = nullptr;
  ui::Tween move_;
  ui::Observable<int> tab_{0};
  ui::Observable<std::optional<std::string>> sector_{std::nullopt};
  int tabListener_ = 0;
  std::unique_ptr<Desk52WeekPage> desk_;
};

}  // namespace veltaro
