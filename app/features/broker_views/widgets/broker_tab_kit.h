#pragma once

// Pieces the stock screen's broker and floor-sheet tabs share: the timespan tile, the bottom
// tab strip of a tab that hosts sub-views, a centred message with a retry, the bulk-deal card
// kit, the bulk cards' chip and the hint chips.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/theme/color.h"
#include "app/features/brokers/models/bulk_deals.h"

#include <cairomm/context.h>

namespace Gtk {
class Widget;
}

namespace veltaro {

inline constexpr Color kBrokerGreen = Color::hex(0x009E72);
inline constexpr Color kBrokerRed = Color::hex(0xEF4444);
inline constexpr Color kBrokerViolet = Color::hex(0x7C3AED);

// A 40 px rounded tile: the timespan image, the label and a down arrow; a tap runs `onTap`.
Gtk::Widget* timespanTile(const std::string& label, std::function<void()> onTap);

// The strip at the bottom of a hosting tab: pill labels on the app-bar colour, the selected one
// filled with the accent colour.
Gtk::Widget* bottomTabStrip(const std::vector<std::string>& labels, int selected,
                            std::function<void(int)> onSelected);

// A centred icon (`iconSize` high, in `iconColor`, default the secondary text colour), title,
// message and, with an action, "Retry".
Gtk::Widget* brokerMessage(const std::string& icon, const std::string& title,
                           const std::string& message, std::function<void()> onRetry = {},
                           std::optional<Color> iconColor = std::nullopt, int iconSize = 44,
                           double sidePadding = 32);

// Fills a rectangle with corners rounded by `r` (held to half the smaller side) in `color`.
void fillRoundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                     double h, double r, Color color);

// The bulk-deal card kit.
Gtk::Widget* fsCard(Gtk::Widget* child);
Gtk::Widget* fsHeadline(const std::string& value, const std::string& caption,
                        const std::optional<std::string>& badge);
Gtk::Widget* fsStatRow(const std::vector<std::pair<std::string, std::string>>& items);
Gtk::Widget* fsBrokerTile(const std::string& label, Color color, const std::string& icon,
                          const std::optional<std::string>& number,
                          const std::optional<std::string>& name,
                          const std::optional<std::string>& caption);
Gtk::Widget* fsPillButton(const std::string& label, const std::string& icon,
                          std::function<void()> onTap);
Gtk::Widget* fsSectionLabel(const std::string& text);
// A deal's buyer and seller on a strip, each "Buyer #58" over the short firm name, or "Broker "
// and the number without a name; `unnamed` when the deal names neither (empty: "Broker ").
Gtk::Widget* fsDealSides(const BulkTransactionModel& deal, const std::string& unnamed = "");

// A bulk card's chip: the label (one line, 11 px medium) in `color` on a 10 % fill of it with a
// 22 % border, corners of 6, with the chips' small icon before it unless `icon` is false.
Gtk::Widget* bulkChip(const std::string& label, Color color, bool icon = true);

// The hints as bulk chips, 6 px apart both ways, each in its tone's colour.
Gtk::Widget* bulkHintChips(const std::vector<BulkHint>& hints);

}  // namespace veltaro
