#pragma once

#include <string>
#include <vector>

namespace Gtk {
class Widget;
}

namespace veltaro {

struct SocialLink {
  std::string label;
  std::string icon;
  std::string url;
};

// The maker's four social pages, in the order the card shows them.
const std::vector<SocialLink>& socialLinks();

// The "FOLLOW US" card: one tile per page; a tap opens it in the browser (a failure shows
// nothing).
Gtk::Widget* socialLinksSection();

}  // namespace veltaro
