#pragma once

// The level scanners' views: the phone result cards, results section, filters and stock sheet
// with its detail blocks, and the desktop inspector block, filters and levels chart dialog.

#include <functional>
#include <string>

#include "app/core/theme/color.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/desk_kit/widgets/desk_table.h"
#include "app/features/market_scanners/models/level_views.h"
#include "app/features/market_scanners/notifiers/market_scanner_notifier.h"

namespace veltaro {

struct DeskPalette;

// A tone in the phone's colours.
Color levelPhoneColor(LevelTone tone);
// A tone in the desktop palette's colours.
Color levelDeskColor(const DeskPalette& palette, LevelTone tone);

// The phone filters of a kind over the notifier, top to bottom: the live-mode rail (pivot), the
// sector pills, the kind's panel and, for pivot and support/resistance, the advanced trigger.
Gtk::Widget* levelPhoneFilters(ui::BuildContext& ctx, const MarketScannerState& state,
                               MarketScannerNotifier& notifier, bool marketOpen);

// The phone results: the stage of the scan, the count line and one card per row.
Gtk::Widget* levelResultsSection(const MarketScannerState& state, MarketScannerNotifier& notifier,
                                 std::function<void(const MarketScannerRow&)> onOpen,
                                 std::function<void()> onRetry);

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
