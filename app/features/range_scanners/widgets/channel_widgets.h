#pragma once

// The parallel-channel scanner's phone card of one stock (symbol with its band chip, price and
// change, name, where the price sits between the channel's lines, the channel's direction,
// touches and fit) and the stock's detail sheet (what the position means, the channel on the
// chart, the three lines as prices with the fitted window, the way to the stock's page).

#include "app/core/theme/color.h"
#include "app/core/ui/consumer.h"
#include "app/features/range_scanners/models/parallel_channel_models.h"

namespace Gtk {
class Widget;
}

namespace veltaro::parallel_channel {

// The fit word's colour: gain, brand green, amber.
Color fitColor(FitWord word);
Gtk::Widget* channelCard(ui::BuildContext& ctx, const ChannelRow& row);
void showChannelDetailSheet(ui::BuildContext& ctx, const ChannelRow& row);

}  // namespace veltaro::parallel_channel
