#pragma once

#include <optional>

namespace Gtk {
class Widget;
}

namespace veltaro {

// The product logo, `size` px square, its corners cut to `radius`; decoded `cacheWidth` px wide
// when given.
Gtk::Widget* deskLogo(int size, double radius, std::optional<int> cacheWidth = std::nullopt);

}  // namespace veltaro
