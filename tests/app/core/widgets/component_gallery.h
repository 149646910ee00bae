#pragma once

// The gallery of the shared components, for review: one page per group, built in the theme
// that is in force when the page is built.

#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <vector>

namespace veltaro::test {

struct GalleryPage {
  std::string name;
  int width;
  int height;
  std::function<Gtk::Widget*()> build;
};

std::vector<GalleryPage> galleryPages();

}  // namespace veltaro::test
