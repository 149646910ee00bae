#pragma once

// The swing list at /swing-trades: the market pulse, the five sections, each section's setups as
// chips with counts, the break-type or direction filter, the sector and the order, and one tile
// (phone) or table row (desktop) per stock. Both layouts read swingProvider. On the phone the
// section bar stays at the top once the list has scrolled past it, and a pull ends when its
// scan has landed.

#include <memory>
#include <optional>
#include <string>

#include "app/core/ui/animation.h"
#include "app/core/ui/page.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/swing/models/swing_models.h"

namespace Gtk {
class ScrolledWindow;
}

namespace veltaro {

struct BIPillRowMemory;
struct DeskScanNumberRowState;
struct SwingState;
class SwingNearFields;

class SwingTradesPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // (message, title) of the empty list.
  static std::pair<std::string, std::string> emptyCopy(const SwingState& state);
  // Opens the detail of a row.
  static void openDetail(const SwingRow& row);

 private:
  Gtk::Widget* phoneBody(ui::BuildContext& ctx);
  Gtk::Widget* results(ui::BuildContext& ctx, const SwingState& state);
  ui::Children deskFilters(ui::BuildContext& ctx, const SwingState& state);
  void checkStock(ui::BuildContext& ctx);
  // Shows a trend setup picked in the market pulse, with the list back at its top.
  void openTrend(SwingSetup setup);
  // Shows the pinned section bar while the list is scrolled past the one in it.
  void pinSections();

  ProviderContainer* container_ = nullptr;
  Gtk::ScrolledWindow* phoneList_ = nullptr;
  Gtk::Widget* sectionsPinned_ = nullptr;
  // Where the section bar's band starts in the phone list (0: not laid out yet).
  int sectionTop_ = 0;
  ui::Tween toTop_;
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  DeskScannerFrame<SwingRow> frame_;
  // The "Near a zone" and "Near a line" fields' texts and pending reports.
  std::shared_ptr<DeskScanNumberRowState> numbers_;
  // Those fields, made once per desktop layout and moved into each build of the frame.
  std::shared_ptr<SwingNearFields> nearFields_;
};

}  // namespace veltaro
