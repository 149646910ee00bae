#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/theme/color.h"
#include "app/features/portfolio_v2/models/portfolio_v2_models.h"
#include "app/features/portfolio_views/widgets/pv3_kit.h"

namespace Gtk {
class ScrolledWindow;
}  // namespace Gtk

namespace veltaro {

// A disc in `colour` with the quarter from twelve to three o'clock at 45 %, `size` across.
Gtk::Widget* pv2PieMark(Color colour, int size);

// `child` over the summary card's background: a diagonal gradient between the two hero colours
// of `colour` and a soft white glow from just above the top-right corner.
Gtk::Widget* pv2HeroBackground(Gtk::Widget* child, Color colour, int radius = 20);

// A holding card's entrance (see pv2FadeInFrame), once per `key` in `memory`.
Gtk::Widget* pv2FadeIn(Gtk::Widget* child, int index, std::shared_ptr<Pv3FadeMemory> memory,
                       const std::string& key);

// The pinned row of segment pills over a hairline that fades in (150 ms) while `content` is
// scrolled under it and out at the top.
Gtk::Widget* pv2SegmentHeader(PortfolioSegment segment,
                              std::function<void(PortfolioSegment)> onChanged,
                              Gtk::ScrolledWindow* content);

}  // namespace veltaro
