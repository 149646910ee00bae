#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "app/core/ui/consumer.h"

namespace veltaro {

// "Company News": the company's announcements as read-only cards.
Gtk::Widget* companyNewsTabView(const ui::BuildContext& ctx, const std::string& symbol);

}  // namespace veltaro
