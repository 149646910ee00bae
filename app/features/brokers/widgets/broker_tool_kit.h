#pragma once

// The pickers of the broker tool screens: the one-line picker tile, the sector sheet and the
// Bikram Sambat day picker.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/models/acc_dist_timeframe.h"
#include "app/core/state/lifetime.h"
#include "app/core/utils/bikram_sambat.h"
#include "app/features/brokers/models/broker_house.h"
#include "app/features/brokers/models/broker_records.h"

namespace Gtk {
class Widget;
}

namespace veltaro {
namespace ui {
class BuildContext;
}

inline constexpr int kChoiceChipMs = 200;

// Which chip of a row was drawn selected last, kept by the page across its rebuilds.
struct ChoiceChipMemory {
  std::optional<std::int64_t> shown;
};

// One chip of a choice row, `id` among the row's: brand green with white text when it is
// `selected`, else the surface colour, a divider border and secondary text. A chip whose look
// changed since the memory's last row (the one newly selected and the one left) moves to its new
// look over 200 ms on the app's timers. Call `choiceChipRowBuilt` once the row's chips are made.
Gtk::Widget* choiceChip(const std::string& label, std::int64_t id, std::int64_t selected,
                        const ChoiceChipMemory& memory, std::function<void()> onTap,
                        const std::string& name);
void choiceChipRowBuilt(ChoiceChipMemory& memory, std::int64_t selected);

// One list of a broker page: its heading (bold 13) on a container box over one row per entry,
// ranked from 1, scrolling.
Gtk::Widget* brokerRankedList(
    const std::string& title, const std::vector<BrokerStockEntry>& rows,
    const std::function<Gtk::Widget*(const BrokerStockEntry&, int rank)>& row);
// The same list without a scroll of its own (for a view that scrolls it).
Gtk::Widget* brokerRankedColumn(
    const std::string& title, const std::vector<BrokerStockEntry>& rows,
    const std::function<Gtk::Widget*(const BrokerStockEntry&, int rank)>& row);

// A 40 px tile: a 14 px leading icon, the label (bold 12, tertiary, one line with an ellipsis)
// taking the free width, and the trailing element.
Gtk::Widget* customTile(Gtk::Widget* leading, const std::string& label, Gtk::Widget* trailing);

// A tile that runs `onTap`; with `onClear` its trailing element is a close mark that clears the
// choice, else a down arrow.
Gtk::Widget* pickerTile(const std::string& icon, const std::string& label,
                        std::function<void()> onTap, std::function<void()> onClear,
                        const std::string& name);

// A row whose cells take the width in the given parts (2 and 1: two thirds and one third),
// whatever their contents would like.
Gtk::Widget* partsRow(const std::vector<std::pair<Gtk::Widget*, int>>& cells, int spacing = 0);
// A picker row whose first tile takes two thirds of the width and the second one third.
Gtk::Widget* twoToOneTiles(Gtk::Widget* wide, Gtk::Widget* narrow);
// A plain row whose cells all take the same width, whatever their contents would like.
Gtk::Widget* evenRow(std::vector<Gtk::Widget*> cells, int spacing = 8);

// The period tile: its tap opens the time-span sheet over it; `onPicked` gets the period chosen
// while `alive` lives (with `onlyChanges`, only one other than `current`).
Gtk::Widget* timespanPickerTile(AccDistTimeframe current, LifetimeToken alive, bool onlyChanges,
                                std::function<void(AccDistTimeframe)> onPicked,
                                const std::string& name);

// The answer of the sector sheet: no sector means all sectors.
struct SectorPickResult {
  std::optional<BrokerSector> sector;
};
// "Select Sector": "All Sectors" and every broker sector, the one of `selectedSlug` marked;
// `done` gets the row tapped, or none when the sheet closes without one.
void showSectorSelectionSheet(ui::BuildContext& ctx, std::optional<std::string> selectedSlug,
                              std::function<void(std::optional<SectorPickResult>)> done);

// A month-by-month Bikram Sambat calendar opening at `initial`; days outside first..last are
// not offered. `done` gets the day tapped, or none.
void showBsDatePicker(ui::BuildContext& ctx, BsDate initial, BsDate first, BsDate last,
                      std::function<void(std::optional<BsDate>)> done);

}  // namespace veltaro
