#pragma once

// The desktop dividend leaderboard: companies ranked by the dividend of a fiscal year, by total
// percent or by yield, on the discovery frame; the inspector shows the live quote, the dividend
// figures and the recent history. The data, sort and year are `dividendLeaderboardProvider`'s.

#include <memory>

#include "app/core/ui/consumer.h"
#include "app/features/stock_detail/models/dividend.h"

namespace veltaro {

template <typename T>
class DiscoFrame;

class DeskDividendLeaderboardPage {
 public:
  DeskDividendLeaderboardPage();
  ~DeskDividendLeaderboardPage();
  Gtk::Widget* build(ui::BuildContext& ctx);
  DiscoFrame<DividendLeaderboardEntry>& frame() { return *frame_; }

 private:
  std::unique_ptr<DiscoFrame<DividendLeaderboardEntry>> frame_;
};

}  // namespace veltaro
