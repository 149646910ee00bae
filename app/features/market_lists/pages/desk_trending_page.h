#pragma once

// The desktop trending stocks: the stocks with the most trading activity over a window of
// trading days, ranked by the backend's activity score, on the discovery frame. The query, the
// list, the sort and the loading flags are `trendingNotifierProvider`'s; the page keeps only the
// filter pane's edits not applied yet, which "Show results" applies together. The pane is built
// once and moved into every build of the frame, so a reload keeps a field's focus and caret.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/core/ui/consumer.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/view_region.h"
#include "app/features/discovery_frame/widgets/disco_kit.h"
#include "app/features/trending/models/trending_models.h"

namespace veltaro {

template <typename T>
class DiscoFrame;
class ProviderContainer;
struct DeskNumberFieldState;

class DeskTrendingPage {
 public:
  DeskTrendingPage();
  ~DeskTrendingPage();
  Gtk::Widget* build(ui::BuildContext& ctx);
  DiscoFrame<TrendingStock>& frame() { return *frame_; }
  const std::optional<TrendingQuery>& pending() const { return pending_.value(); }

 private:
  Gtk::Widget* filterPane(ui::BuildContext& ctx);
  Gtk::Widget* footer(ui::BuildContext& ctx);
  std::unique_ptr<DiscoFrame<TrendingStock>> frame_;
  ui::Observable<std::optional<TrendingQuery>> pending_;
  DiscoCarriedPane pane_;
  DiscoCarriedPane footer_;
  // The range fields' texts by field, kept over every build of the pane (a theme switch builds
  // it anew), so a field reads as typed.
  std::shared_ptr<std::map<std::string, std::shared_ptr<DeskNumberFieldState>>> rangeFields_ =
      std::make_shared<std::map<std::string, std::shared_ptr<DeskNumberFieldState>>>();
  // The range fields whose text is refused: "Show results" waits until they are mended.
  ui::Observable<std::set<std::string>> refused_;
  // Counts the resets, which empty the range fields whatever they hold.
  ui::Observable<int> resets_{0};
  void resetFilters(ProviderContainer* container);
};

}  // namespace veltaro
