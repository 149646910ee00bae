#pragma once

// The feature explainer sheet: "About This Feature" over the caller's explanation and, unless
// turned off, the research disclaimer; "I Understand" closes it. It opens at once and gives no
// result; it sizes itself to its content up to 72 % of the window's height, the middle part
// scrolling beyond that while the title and the button stay.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {

// The disclaimer paragraph under the "Disclaimer" heading.
extern const char* const kPremiumDisclaimerText;

void showPremiumDisclaimerBottomSheet(Gtk::Widget* context, const std::string& text,
                                      bool showDisclaimer = true);

}  // namespace veltaro
