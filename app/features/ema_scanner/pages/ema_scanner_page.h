#pragma once

// The EMA 9/30 scanner at /ema-scanner. The phone layout shows the header card, the sector
// pills, the signal tabs with their counts, the symbol search, the result count with the
// trading-day chip and one card per stock, and a tapped card opens the stock's sheet with its
// figures and the 90-day chart; the desktop layout lays the same state out on the scanner frame
// with the signal, trading-day and sector filters, a fitted table, the search box and the
// signal panel with its chart. Signal tabs and the search never ask the backend.

#include <array>
#include <memory>
#include <string>

#include "app/core/state/provider.h"
#include "app/core/ui/observable.h"
#include "app/core/ui/page.h"
#include "app/core/ui/scroll_place.h"
#include "app/core/widgets_logic/text_controller.h"
#include "app/features/desk_scanners/widgets/desk_scanner_frame.h"
#include "app/features/ema_scanner/models/ema_scanner_models.h"
#include "app/features/market/widgets/market_page_parts.h"

namespace veltaro {

struct BIPillRowMemory;

class EmaScannerPage : public ui::Page {
 public:
  EmaScannerPage();
  ~EmaScannerPage() override;

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override;
  Gtk::Widget* buildDesktop(ui::BuildContext& ctx) override;
  void start(ui::BuildContext& ctx) override;
  void dispose() override;
  bool refresh() override;

  // The search text, trimmed (both layouts read it).
  const std::string& searchText() const { return *search_; }

 private:
  void openDetail(ui::BuildContext& ctx, const ema_scanner::EmaScannerRow& row);
  ui::Children deskFilters(ui::BuildContext& c);
  // Gives the phone list the rows of the state and the search, binding the shown cards again.
  void showRows();

  ProviderContainer* container_ = nullptr;
  std::shared_ptr<TextController> controller_ = std::make_shared<TextController>();
  ui::Observable<std::string> search_;
  DeskScannerFrame<ema_scanner::EmaScannerRow> frame_;
  std::shared_ptr<BIPillRowMemory> sectorPills_;
  std::vector<ema_scanner::EmaScannerRow> rows_;  // the phone list's rows
  // The list last dimmed (or not) for a running scan, and the opacity it was taken to.
  const void* dimmedList_ = nullptr;
  double dimmedTo_ = 1.0;
  WeakWidgetRef list_;
  // While the first load runs the placeholder shows instead of the body and the cards:
  // body, cards, placeholder.
  std::array<WeakWidgetRef, 3> firstLoad_;
  std::shared_ptr<ui::ScrollPlace> listPlace_ = std::make_shared<ui::ScrollPlace>();
  ProviderSubscription stateSub_;
  std::uint64_t searchListener_ = 0;
};

// The phone list's fixed card height: every card fits in it.
inline constexpr int kEmaCardHeight = 150;

// The about text of the scanner.
extern const char* const kEmaScannerAboutText;

}  // namespace veltaro
