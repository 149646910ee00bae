#pragma once

#include <gtkmm/widget.h>

#include "app/core/ui/consumer.h"

namespace veltaro {

// The user's portfolio card on the home: the classic "Your Holdings" panel or the new-style
// card, by the portfolio style, cross-fading over 320 ms when the style changes. After its
// first frame in the classic style it starts the classic holdings sync.
Gtk::Widget* portfolioHomeCard(const ui::BuildContext& ctx);

}  // namespace veltaro
