#pragma once

// The desktop hot and trending stocks: today's ten most traded stocks of the market or of one
// sector, with each one's share of the trades among them and its average trade, on the discovery
// frame. The sector and the list are `hotTrendingSectorProvider`'s and
// `hotTrendingRankingsProvider`'s; the page keeps the last list it showed, so a reload or a
// failure keeps the rows (dimmed, or beside the error) and their inspector.

#include <memory>
#include <optional>
#include <vector>

#include "app/core/ui/consumer.h"
#include "app/features/stock/models/ranking_entry.h"

namespace veltaro {

template <typename T>
class DiscoFrame;

class DeskHotTrendingPage {
 public:
  DeskHotTrendingPage();
  ~DeskHotTrendingPage();
  Gtk::Widget* build(ui::BuildContext& ctx);
  DiscoFrame<RankingEntry>& frame() { return *frame_; }

 private:
  std::unique_ptr<DiscoFrame<RankingEntry>> frame_;
  std::optional<std::vector<RankingEntry>> lastRows_;
};

}  // namespace veltaro
