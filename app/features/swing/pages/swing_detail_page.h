#pragma once

// One stock's swing analysis at /swing-trades/detail: why it is on the list it was opened from,
// the verdict on its trend, the daily chart with the analysis drawn over it, and the "Room",
// "Pattern" and "Moves" tabs. Phone and desktop layouts share the page's state.

#include <optional>
#include <string>

#include "app/core/ui/page.h"
#include "app/features/swing/models/swing_models.h"
#include "app/features/swing/widgets/swing_detail_widgets.h"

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
  Gtk::Widget* tabs(ui::BuildContext& ctx, const SwingAnalysis& analysis, bool desktop);
  void retryAnalysis(ui::BuildContext& ctx);

  std::string symbol_;
  std::optional<std::string> companyName_;
  std::optional<SwingSetup> setup_;
  int tab_ = 0;
  SwingChartChoice phoneChart_;
  SwingChartChoice deskChart_;
  bool layersSet_ = false;
};

}  // namespace veltaro
