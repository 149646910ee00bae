#pragma once

// The desktop dialog in which the user chooses the tools pinned to the Trading Desk.

namespace Gtk {
class Widget;
}

namespace veltaro {

class ProviderContainer;
namespace ui {
class BuildContext;
class ModalRef;
}  // namespace ui

// Opens the editor in the kit's sheet dialog (at most 560 px wide, 86 % of the window's height)
// over the page that shows `context`; a click outside closes it. Every pin and unpin is saved
// and reported as it is made.
ui::ModalRef showDeskTradingDeskEditor(ProviderContainer& container, Gtk::Widget* context);
ui::ModalRef showDeskTradingDeskEditor(ui::BuildContext& ctx);

}  // namespace veltaro
