#pragma once

// The cards of the bulk-deals page: the day's summary, one deal, one stock's deals and one
// broker's deals. They only format and colour; the page decides what a tap does.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/brokers/models/bulk_deals.h"
#include "app/features/bulk_deals/models/bulk_card_texts.h"

namespace Gtk {
class Widget;
}

namespace veltaro {

Gtk::Widget* bulkSummaryCard(const BulkDay& day,
                             std::function<void(const std::string&)> onOpenStock);
// `hints` is the card's last part, its hint chips (`bulkDealHintsPart`): the page gives a part
// that follows today's price by itself, so a new price changes the chips, not the card.
Gtk::Widget* bulkDealCard(const BulkTransactionModel& deal, Gtk::Widget* hints,
                          std::function<void()> onTap);
// A deal's hint chips under a gap, nothing seen without hints. The hint against today's price
// has its place first whether it is there or not, so a price that brings or takes it leaves the
// part's make as it was (a patch shows the change in the part shown).
Gtk::Widget* bulkDealHintsPart(const std::vector<BulkHint>& hints);
// The hints in the places the part gives them: the one against today's price first (an empty
// text when there is none), then the others in their order.
std::vector<BulkHint> bulkDealHintSlots(const std::vector<BulkHint>& hints);
// `chips` likewise is the card's chip row (`bulkStockChips`), the one part that follows the price.
Gtk::Widget* bulkStockCard(const BulkStockRollup& rollup, int rank, double dayTotal,
                           Gtk::Widget* chips, std::function<void()> onTap);
// A stock's chips under a gap: its average rate against today's price (`bulkAverageChip`), its
// top buyer and seller; an empty part without any.
Gtk::Widget* bulkStockChips(const BulkStockRollup& rollup,
                            const std::optional<BulkToneText>& average);
Gtk::Widget* bulkBrokerCard(const BulkBrokerRollup& rollup, int rank, std::function<void()> onTap);

}  // namespace veltaro
