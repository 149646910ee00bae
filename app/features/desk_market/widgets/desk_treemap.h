#pragma once

// The desk market heatmap's treemap: sector blocks sized by turnover, each with a label strip
// (name, change, turnover) when it is big enough, and stock tiles coloured by change with their
// symbol, change and turnover as far as they fit. Hover highlights a tile and shows its card;
// a click selects (and, when the owner previews, previews 350 ms later); a second click on the
// same tile under 350 ms opens it; a click on a label strip picks the sector. The click pair,
// the pending preview and the hover (the tile under the pointer, found again when a push moves
// or adds tiles) survive the owner's rebuilds in a DeskTreemapMemory.
//
//   auto* map = DeskTreemap{.groups = groups, .stocks = bySymbol, .selected = shown,
//                           .onSelect = ..., .onOpen = ..., .onSector = ...,
//                           .memory = memory_}.build();

#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/state/timer_source.h"
#include "app/features/desk_market/kit/desk_treemap_rules.h"
#include "app/features/market_views/kit/live_market_rules.h"
#include "app/features/stock/models/stock_model.h"
#include "app/features/stock/utils/stock_list_figures.h"

namespace veltaro {

class DeskTreemapTextCache;

struct DeskTreemapMemory {
  DeskMarketClicks clicks;
  Timer previewTimer;
  std::optional<std::size_t> hoveredTile;
  std::optional<std::size_t> hoveredLabel;
  // The stock and the sector hovered, which the indexes follow into a new layout.
  std::optional<std::string> hoveredSymbol;
  std::optional<std::string> hoveredSector;
  std::optional<DeskPoint> pointer;
};

struct DeskTreemap {
  std::vector<HeatmapGroup> groups;
  StockIndex stocks;  // for the hover card's name and price
  std::optional<std::string> selected;
  std::function<void(const std::string& symbol)> onSelect;
  std::function<void(const std::string& symbol)> onPreview;  // none: a click only selects
  std::function<void(const std::string& symbol)> onOpen;
  std::function<void(const std::string& label)> onSector;
  std::shared_ptr<DeskTreemapMemory> memory;
  Gtk::Widget* build() const;
};

class DeskTreemapView : public Gtk::Overlay {
 public:
  explicit DeskTreemapView(DeskTreemap options);
  ~DeskTreemapView() override;

  // Takes the owner's new options in place. Tiles of the same stocks with the same turnover keep
  // their places and take the new colours and labels; other groups or sizes are laid out again
  // (on whole pixels, so most tiles keep their rectangles). Only the tiles and label strips whose
  // rectangle or shown figures changed are drawn again, in their old and new places.
  void update(DeskTreemap options);
  // How many times the tiles were laid out, and how many text lines were shaped.
  int layouts() const { return layouts_; }
  int shapedLines() const;
  // How many times the treemap was drawn, and what the last draw covered: the rectangles of its
  // clip and how many tiles and label strips it painted.
  struct Paint {
    std::vector<HeatRect> clip;
    std::size_t tiles = 0;
    std::size_t strips = 0;
  };
  int draws() const { return draws_; }
  const Paint& lastPaint() const { return lastPaint_; }

  // The layout of the last allocation.
  const HeatmapLayout& layout() const { return layout_; }
  // A click (pointer up) and a pointer move at a point of the treemap, and the pointer leaving.
  void tapAt(double x, double y);
  void moveTo(double x, double y);
  void leave();
  // The stock under the pointer, while one is.
  const std::optional<std::string>& hovered() const { return memory_->hoveredSymbol; }
  // The hover card, while one shows.
  Gtk::Widget* card() const { return card_; }

 private:
  void relayout(double width, double height);
  // Hovers what lies at (x, y) of the layout shown; whether the hover changed.
  bool hoverAt(double x, double y);
  void nameLayout();
  void draw(const Cairo::RefPtr<Cairo::Context>& cr);
  void showCard();
  struct Hover {
    std::optional<std::size_t> tile;
    std::optional<std::size_t> label;
  };
  void redrawChanges(const HeatmapLayout& before, const Hover& hoverBefore,
                     const std::optional<std::string>& wasSelected);

  DeskTreemap o_;
  std::shared_ptr<DeskTreemapMemory> memory_;
  HeatmapLayout layout_;
  bool laidOut_ = false;
  int layouts_ = 0;
  int draws_ = 0;
  Paint lastPaint_;
  double width_ = 0;
  double height_ = 0;
  Gtk::Widget* area_ = nullptr;
  Gtk::Widget* card_ = nullptr;
  std::optional<std::size_t> cardTile_;
  std::unique_ptr<DeskTreemapTextCache> text_;
};

}  // namespace veltaro
