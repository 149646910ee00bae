#include "tests/support/ui/drawn_colour.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/window.h>

namespace veltaro::test {

int redInTheMiddle(Gtk::Window& window) {
  const int w = window.get_allocated_width(), h = window.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  {
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
  }
  surface->flush();
  return surface->get_data()[(h / 2) * surface->get_stride() + (w / 2) * 4 + 2];
}

}  // namespace veltaro::test
