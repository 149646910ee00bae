#include "app/shell/desktop/widgets/desk_update_dialog.h"

#include <gtest/gtest.h>
#include <gtkmm/overlay.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/desk_kit/theme/desk_palette.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct UpdateDialogFixture {
  UpdateDialogFixture() : tester({.width = 1280, .height = 800, .dark = true}) {
    host = Gtk::make_managed<Gtk::Overlay>();
    host->add(*ui::text("Home"));
    tester.mount(host);
    layer = std::make_unique<ui::OverlayLayer>(*host);
    layer->setModalListener([this](const ui::OverlayLayer::ModalChange& change) {
      if (change.opened) barrier = change.barrierColor;
    });
  }
  ~UpdateDialogFixture() { layer->closeAll(); }

  test::UiTester tester;
  Gtk::Overlay* host = nullptr;
  std::unique_ptr<ui::OverlayLayer> layer;
  std::optional<Color> barrier;
};

TEST(DeskUpdateDialogTest, OpensOverTheKitBarrierAndFailsOverToTheBrowserLink) {
  UpdateDialogFixture f;
  // A plain-http link is never downloaded: the dialog goes straight to its failed stage.
  showDeskUpdateDialog(*f.layer, {.current = "2.3.0",
                                  .latest = "2.4.0",
                                  .notes = "",
                                  .url = "http://127.0.0.1:9/Veltaro-latest.zip"});
  ASSERT_TRUE(f.tester.pumpUntil([&] { return f.tester.hasText("Veltaro 2.4.0"); }));
  EXPECT_EQ(f.barrier, DeskPalette::dialogBarrier());
  EXPECT_TRUE(f.tester.hasText("You have 2.3.0"));
  EXPECT_FALSE(f.tester.hasText("What's new"));
  ASSERT_TRUE(f.tester.tap("Download"));
  ASSERT_TRUE(f.tester.pumpUntil([&] { return f.tester.hasText("Couldn't download the update"); }));
  EXPECT_TRUE(f.tester.hasText("Open in browser"));
  EXPECT_TRUE(f.tester.hasText("Later"));
  EXPECT_FALSE(f.tester.hasText("Download"));
  f.tester.screenshot("desk_update_dialog_failed_dark");
}

}  // namespace
}  // namespace veltaro
