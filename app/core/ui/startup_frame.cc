/*
 * Builds a centred box showing the app's name in large bold white, managed so that its container
 * owns it.
 */
#include "app/core/ui/startup_frame.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/core/app_identity.h"

namespace veltaro::ui {

Gtk::Widget* buildStartupFrame() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_valign(Gtk::ALIGN_CENTER);
  auto* title = Gtk::make_managed<Gtk::Label>();
  // The name is parsed as Pango markup, so it must hold no bare & or <.
  title->set_markup(std::string("<span size='xx-large' weight='bold' foreground='#ffffff'>") +
                    kAppName + "</span>");
  box->pack_start(*title, Gtk::PACK_SHRINK);
  box->show_all();
  return box;
}

}  // namespace veltaro::ui
