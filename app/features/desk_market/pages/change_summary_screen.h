#pragma once

#include <array>
#include <memory>
#include <vector>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/market/utils/change_summary.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

class DeskChangeSummaryPage;

// The day's stocks by how their price moved, in five tabs (advanced, declined, unchanged,
// positive and negative circuit), each a sortable table that follows the live stock list.
class ChangeSummaryScreen : public ui::Page {
 public:
  // A tab outside 0..4 opens the nearest tab.
  explicit ChangeSummaryScreen(int initialTab);
  ~ChangeSummaryScreen() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  // The desktop layout is the desk change summary, opened on the same tab.
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  int currentTab() const { return tab_.value(); }

 private:
  struct Sort {
    SortColumn column = SortColumn::none;
    SortOrder order = SortOrder::descending;
    bool operator==(const Sort&) const = default;
  };
  enum class Body { empty, loading, error, success };
  Gtk::Widget* tabBody(ui::BuildContext& ctx);
  Gtk::Widget* header(int tab);
  Gtk::Widget* rowsList(int tab);
  void recompute();
  void onSortTap(int tab, SortColumn column);
  void selectTab(int index);

  int initialTab_;
  ui::Observable<int> tab_;
  std::unique_ptr<DeskChangeSummaryPage> desk_;
  std::array<ui::Observable<Sort>, 5> sorts_;
  ui::Observable<Body> body_{Body::empty};
  std::shared_ptr<TabController> tabs_;
  std::vector<StockModel> stocks_;
  std::vector<ChangeSummaryRow> rows_;
  WeakWidgetRef list_;
  ProviderSubscription stockSub_;
};

}  // namespace veltaro
