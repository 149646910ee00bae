#pragma once

// The breakout scanner at /dow-signals: a kind switch (levels, swings, trendlines, ranges),
// sector pills, one tab per signal type with its count, the recency and sort choices and one
// card per signal; the desktop layout lays the same state out on the scanner frame with the
// choices in the filter pane and the signals in a table. The page keeps only the kind shown;
// each kind's query and results live in its notifier. The phone's kind and signal-type strips keep
// their sideways place across rescans and bring a newly chosen pill to the middle over 260 ms.

#include <memory>

#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/toolkit.h"
#include "app/features/breakout_signals/models/dow_scan.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"

namespace veltaro {

struct BIPillRowMemory;
struct DowStripMemory;
namespace ui {
struct SizeMemory;
}

class DowTheoryPage : public ui::Page {
 public:
  DowTheoryPage();
  ~DowTheoryPage() override;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  bool refresh() override;

  DowKind kind() const { return *kind_; }
  // Another kind gives a medium haptic and shows that kind's notifier; the same kind does nothing.
  void setKind(DowKind kind) {
    if (kind == *kind_) return;
    ui::Haptics::mediumImpact();
    kind_.set(kind);
  }

 private:
  void pickRecency(DowKind kind);
  void pickSort(DowKind kind);
  ui::Children dowDeskFilters(ui::BuildContext& c);
  ProviderContainer* container_ = nullptr;
  ui::Observable<DowKind> kind_{DowKind::level};
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::shared_ptr<DowStripMemory> strips_;
  std::shared_ptr<ui::SizeMemory> updatingHeight_;
  DeskScannerFrame<DowRow> frame_;
};

}  // namespace veltaro
