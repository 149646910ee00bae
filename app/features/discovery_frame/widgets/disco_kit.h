#pragma once

// The small parts the desktop discovery pages share: the refresh button, stock and rank cells,
// bars and tags, the dimmer, the loading table, the inline error, the stat strip and its pick
// stats, fact lists, groups and blocks, the table panel and the inspector placeholder.

#include <gtkmm/widget.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/core/ui/animation.h"
#include "app/core/ui/builders.h"

namespace veltaro {

struct MarketSummary;

// The header's tool icon in the kit's colour.
Gtk::Widget* discoIcon(const std::string& icon);
// The header pill of a page that follows the market (nothing without a label and not live).
Gtk::Widget* discoMarketFreshness(const std::optional<MarketSummary>& summary);

struct DiscoRefresh {
  bool busy = false;
  std::function<void()> onRefresh;
  Gtk::Widget* build() const;
};

struct DiscoStockCell {
  std::string symbol;
  std::string subtitle;
  Gtk::Widget* build() const;
};

struct DiscoRank {
  int rank = 0;
  Gtk::Widget* build() const;
};

struct DiscoBar {
  double fraction = 0;
  Color color;
  double height = 5;
  int width = -1;  // the least width it asks for in a cell; -1: none
  Gtk::Widget* build() const;
};

struct DiscoTag {
  std::string label;
  Color color;
  std::string icon;  // empty: none
  Gtk::Widget* build() const;
};

// Fades `child` to `opacity` over 220 ms and takes the pointer from it while dimmed. The fade is
// carried by `fade` (the frame's `fade`, kept across rebuilds), so a child built anew part-way
// through goes on from where the old one stood; without one the opacity is set at once.
inline constexpr int kDiscoDimMs = 220;
struct DiscoDim {
  bool dimmed = false;
  Gtk::Widget* child = nullptr;
  double opacity = 0.5;
  std::shared_ptr<ui::CarriedTween> fade;
  Gtk::Widget* build() const;
};

struct DiscoLoadingTable {
  int rows = 10;
  bool header = false;
  Gtk::Widget* build() const;
};

// "Couldn't update" above results kept from before a failed refresh, with the time they date
// from when it is known.
struct DiscoInlineError {
  std::function<void()> onRetry;
  std::optional<std::chrono::system_clock::time_point> asOf;
  Gtk::Widget* build() const;
};

struct DiscoStatStrip {
  ui::Children items;
  Gtk::Widget* build() const;
};

struct DiscoPickStat {
  std::string label;
  std::string value;
  std::optional<std::string> sub;
  std::function<void()> onTap;
  Gtk::Widget* build() const;
};

struct DiscoFact {
  std::string label;
  std::string value;
  std::optional<Color> valueColor;
};
struct DiscoFacts {
  std::vector<DiscoFact> facts;
  Gtk::Widget* build() const;
};

struct DiscoGroup {
  ui::Children children;
  double sidePadding = 0;
  Gtk::Widget* build() const;
};

struct DiscoBlock {
  std::string title;
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

struct DiscoTablePanel {
  Gtk::Widget* child = nullptr;
  Gtk::Widget* build() const;
};

// The inspector's placeholder while the page has nothing to show.
Gtk::Widget* discoInspectorSkeleton();

// Lets the text fields inside `w` shrink to share a row of a narrow filter pane; returns `w`.
Gtk::Widget* discoNarrowFields(Gtk::Widget* w);

// A filter pane built once and moved into every build of its page, so a reload keeps a field's
// focus and caret and the pane's scroll place; built again after a theme switch.
class DiscoCarriedPane {
 public:
  ~DiscoCarriedPane();
  Gtk::Widget* take(const std::function<Gtk::Widget*()>& make);

 private:
  Gtk::Widget* widget_ = nullptr;
  GObject* object_ = nullptr;
  bool dark_ = false;
  std::array<int, 4> margins_{};  // as made: top, end, bottom, start
};

}  // namespace veltaro
