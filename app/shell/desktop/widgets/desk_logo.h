#pragma once

#include <optional>

namespace Gtk {
class Widget;
}

namespace veltaro {

// The product logo, `size` px square, its corners cut to `radius`; decoded `cacheWidth` px wide,
// by default three times its size (the file is 512 px: decoded whole it kept 1 MiB for a 30 px
// logo).
Gtk::Widget* deskLogo(int size, double radius, std::optional<int> cacheWidth = std::nullopt);

}  // namespace veltaro
