#pragma once

// The smart-money flow tool (broker-stock accumulation and distribution entries from one side,
// paged by scrolling) and the two views on it: slow accumulation and sector-wise A/D.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/ui/page.h"
#include "app/features/brokers/models/desk_handovers.h"
#include "app/features/desk_smart_money/widgets/sm_tool_page.h"

namespace veltaro {

struct SmFlowToolFields {
  SmSide side = SmSide::buy;
  std::string title;
  std::string icon;
  std::optional<DeskFreshness> freshness;
  ui::Children filters;
  ui::Children actions;
  bool loading = false;
  std::optional<std::string> error;
  std::function<void()> onRetry;
  std::vector<AccDistEntry> entries;
  bool byAmount = false;
  std::function<void()> onLoadMore;
  bool loadingMore = false;
  bool hasMore = false;
  std::string emptyLabel;
};

class SmFlowTool {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx, SmFlowToolFields fields);
  SmToolPage<AccDistEntry>& frame() { return frame_; }
  // The columns of a side for a table width (tests read their labels).
  static std::vector<DeskColumn<AccDistEntry>> columns(SmSide side, double width,
                                                       const SmStocksPtr& stocks);

 private:
  SmToolPage<AccDistEntry> frame_;
};

// The desktop slow-accumulation view over its page's hand-over.
class SmSlowAccumulationDesk {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx, const SmSlowAccumulationView& view);
  SmFlowTool& tool() { return tool_; }

 private:
  SmFlowTool tool_;
};

// The desktop sector-wise A/D view over its page's hand-over.
class SmSectorwiseDesk {
 public:
  Gtk::Widget* build(ui::BuildContext& ctx, const SmSectorwiseView& view);
  SmFlowTool& tool() { return tool_; }

 private:
  SmFlowTool tool_;
};

}  // namespace veltaro
