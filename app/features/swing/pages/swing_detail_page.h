#pragma once

// One stock's swing analysis at /swing-trades/detail: why it is on the list it was opened from,
// the verdict on its trend, the daily chart with the analysis drawn over it, and the "Room",
// "Pattern" and "Moves" tabs. Phone and desktop layouts share the page's state; in both the tab
// bar stops at the top once the header above it has scrolled off, and each tab keeps its place.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/swing/models/swing_models.h"
#include "app/features/swing/widgets/swing_detail_widgets.h"

namespace Gtk {
class Adjustment;
}

namespace veltaro {

class SwingDetailPage : public ui::Page {
 public:
  SwingDetailPage(std::string symbol, std::optional<std::string> companyName,
                  std::optional<std::string> from);
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;

  // The day's change: from the last two bars, else the list row's, else none.
  static std::optional<double> dayChange(const CandleSeries* series, const SwingRow* row);
  // The side column's width for a body width.
  static int sideWidth(double bodyWidth);

 private:
  // The desktop side column's tab strip on its band, named `name`, `inset` in from the sides.
  Gtk::Widget* deskTabsHeader(const std::string& name, int inset);
  // The phone tab bar; its pills are named `prefix` + label.
  Gtk::Widget* phoneTabBar(const std::string& prefix);
  // The phone's scrolling area: the header, the tab bar that pins at the top once the header has
  // scrolled off, and the chosen tab's content.
  Gtk::Widget* phoneScroller(std::vector<Gtk::Widget*> header, Gtk::Widget* content);
  // A scrolling area of the header, `tabSlot`, the chosen tab's content, with `pad` around;
  // `pinned` (a copy of the tab strip) shows at its top once the header has scrolled off.
  Gtk::Widget* tabScroller(std::vector<Gtk::Widget*> header, Gtk::Widget* tabSlot,
                           Gtk::Widget* pinned, Gtk::Widget* content, int pad);
  void chooseTab(int index);
  // Moves a new area back to the offset the last one stood at, once it is tall enough.
  void restore(const Glib::RefPtr<Gtk::Adjustment>& adj);
  void retryAnalysis(ui::BuildContext& ctx);

  std::string symbol_;
  std::optional<std::string> companyName_;
  std::optional<SwingSetup> setup_;
  int tab_ = 0;
  // The tab area's scroll (phone list or desktop side column): the area's offset, where the tab bar
  // starts in it, and how far each tab (by its storage key) is scrolled under the pinned bar.
  struct TabScroll {
    double offset = 0;
    double tabTop = 0;
    std::map<std::string, double> tabOffsets;
    bool restoring = false;
    bool pinned() const { return tabTop > 0 && offset >= tabTop; }
  };
  TabScroll scroll_;
  SwingChartChoice phoneChart_;
  SwingChartChoice deskChart_;
  bool layersSet_ = false;
};

}  // namespace veltaro
