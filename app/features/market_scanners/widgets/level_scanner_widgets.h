#pragma once

// The level scanners' views: the phone result cards, results section, filters and stock sheet
// with its detail blocks, and the desktop inspector block, filters and levels chart dialog.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_scanners/models/level_views.h"
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"

namespace veltaro {

struct DeskPalette;
struct BIPillRowMemory;
namespace ui {
struct SwitchMemory;
}

// What one page's phone filters remember across their rebuilds: the sector row's highlight and
// scroll, the last look of each control (a control rebuilt in another look fades over from the
// old one) and where each sliding thumb stood.
struct LevelFilterMemory {
  std::shared_ptr<BIPillRowMemory> sectors;
  std::map<std::string, std::shared_ptr<ui::SwitchMemory>> looks;
  std::map<std::string, double> thumbs;
  // The results' opacity at the last build: dimmed while a scan runs.
  double resultsOpacity = 1;
};

// A tone in the phone's colours.
Color levelPhoneColor(LevelTone tone);
// A tone in the desktop palette's colours.
Color levelDeskColor(const DeskPalette& palette, LevelTone tone);

// The phone filters of a kind over the notifier, top to bottom: the live-mode rail (pivot), the
// sector pills, the kind's panel and, for pivot and support/resistance, the advanced trigger.
// `memory` belongs to the page (and to the advanced sheets it opens).
Gtk::Widget* levelPhoneFilters(ui::BuildContext& ctx, const MarketScannerState& state,
                               MarketScannerNotifier& notifier, bool marketOpen,
                               std::shared_ptr<LevelFilterMemory> memory);

// The phone results: the stage of the scan, the count line and one card per row.
// The cards dim while a scan runs; with `memory` they fade there from their last build's look.
// The level scanners' loading card (a 20 px spinner beside the label) and error card (its
// "Try again" runs `onRetry` after a selection click).
Gtk::Widget* levelLoadingCard(const std::string& label);
Gtk::Widget* levelErrorCard(const std::string& title, const std::string& message,
                            std::function<void()> onRetry);

Gtk::Widget* levelResultsSection(const MarketScannerState& state, MarketScannerNotifier& notifier,
                                 std::function<void(const MarketScannerRow&)> onOpen,
                                 std::function<void()> onRetry,
                                 LevelFilterMemory* memory = nullptr);

// The phone stock sheet of a row: header, levels chart and the kind's detail block.
void showLevelStockSheet(ui::BuildContext& ctx, MarketScannerKind kind,
                         const MarketScannerRow& row);

// The detail block of the sheet, from the detail's map (or the row's until it arrives).
Gtk::Widget* levelDetailBlock(MarketScannerKind kind, const nlohmann::json& detail, double price);

// The desktop inspector block of a row.
Gtk::Widget* levelDeskWhy(ui::BuildContext& ctx, MarketScannerKind kind,
                          const MarketScannerRow& row);

// The desktop table's columns that fit the width.
std::vector<DeskColumn<MarketScannerRow>> levelDeskColumns(
    MarketScannerKind kind, const std::optional<MarketScannerResponse>& response, double width,
    const DeskPalette& palette);

// The desktop filter sections of a kind.
ui::Children levelDeskFilters(const MarketScannerState& state, MarketScannerNotifier& notifier,
                              bool marketOpen);

// The dialog with the row's price chart and the kind's levels over it.
void showLevelsChartDialog(Gtk::Widget* context, ui::BuildContext& ctx, MarketScannerKind kind,
                           const MarketScannerRow& row);

}  // namespace veltaro
