#pragma once

// The feature-information sheet: "About This Feature" over the text, an optional "Disclaimer"
// section and an "I Understand" button that closes it.

#include <string>

namespace Gtk {
class Widget;
}

namespace veltaro {

void showPremiumDisclaimerBottomSheet(Gtk::Widget* context, const std::string& text,
                                      bool showDisclaimer = true);

}  // namespace veltaro
