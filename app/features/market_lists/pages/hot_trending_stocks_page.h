#pragma once

// The hot and trending stocks (`/hot-trending-stocks`): the day's ten most-traded stocks of the
// whole market or of one sector, ranked by trades, under the sector picker. The rows are fixed
// height and take a new list in place; a pull or Retry keeps what is shown until the new list
// (or the error) replaces it, while a new sector shows the spinner. At desktop width
// the discovery frame's page (`DeskHotTrendingPage`).

#include <memory>
#include <optional>

#include "app/core/ui/page.h"
#include "app/features/market_lists/models/hot_trending_view.h"

namespace veltaro {

class DeskHotTrendingPage;

class HotTrendingStocksPage : public ui::Page {
 public:
  HotTrendingStocksPage();
  ~HotTrendingStocksPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

  // What the body shows; equal views leave the widgets alone.
  struct Body {
    enum class Kind { loading, error, empty, rows } kind = Kind::loading;
    std::string error;
    std::vector<HotTrendingRow> rows;
    bool operator==(const Body&) const = default;
  };

 private:
  // A reload the user asked for: the body shown stays until the new result.
  void reload(ProviderContainer& container);

  ProviderContainer* container_ = nullptr;
  bool holdShown_ = false;
  std::optional<Body> shown_;
  std::unique_ptr<DeskHotTrendingPage> desk_;
};

}  // namespace veltaro
