#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "app/core/theme/app_colors.h"
#include "tests/app/core/widgets/component_gallery.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// Every component in light and dark, saved for review under test-output/screenshots.
TEST(ComponentGallery, EveryPageInLightAndDark) {
  // Stills: every animation shows its finished picture.
  test::UiTester warmup;
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
  for (bool dark : {false, true}) {
    for (const auto& page : test::galleryPages()) {
      test::UiTester t({.width = page.width, .height = page.height, .dark = dark});
      t.mount(page.build());
      t.settle();
      std::string path = t.screenshot("gallery_" + page.name + (dark ? "_dark" : "_light"));
      EXPECT_FALSE(path.empty());
    }
  }
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
}

}  // namespace
}  // namespace veltaro
