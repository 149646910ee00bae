#pragma once

// One dominance row explained in words and small diagrams: the verdict with its sentence, the
// tug-of-war of the two sides, four key figures, the ranked top buyers and sellers and a reading
// hint. Callers place the items in their own scrolling list.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/brokers/models/broker_records.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

// Loss when sellers lead, gain when buyers lead, the secondary text colour when balanced.
Color dominanceColor(const BrokerDominanceRow& row);

// The two sides as one bar split by their shares (a side with nothing keeps a sliver), with the
// shares written inside parts wider than 18 % and an optional "Buy …" / "Sell …" legend.
Gtk::Widget* tugOfWarBar(std::int64_t buyQty, std::int64_t sellQty, int height = 22,
                         bool showLegend = true);
// `value` of `max` as a filled part over a faint track; nothing filled when `max` is 0 or less.
Gtk::Widget* magnitudeBar(std::int64_t value, std::int64_t max, Color color, int height = 5);

// The 13 items: verdict, gap, section label, gap, tug-of-war panel, gap, stats grid, gap, buyers
// card, gap, sellers card, gap, reading hint. `reveal` wraps each of the seven cards, in order.
std::vector<Gtk::Widget*> brokerDominanceBreakdown(
    BrokerDominanceGroup group, const std::string& periodPhrase, const BrokerDominanceRow& row,
    const std::function<Gtk::Widget*(Gtk::Widget*)>& reveal = {});

}  // namespace veltaro
