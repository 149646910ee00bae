#include "app/shell/desktop/widgets/desk_update_dialog.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>

#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/widgets/running_bar.h"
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

// An https address on 127.0.0.1 that takes connections and never answers them, so a download from
// it stays under way (until its connect time-out, far beyond a test).
class SilentHttpsPort {
 public:
  SilentHttpsPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 ||
        ::listen(fd_, 4) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
      throw std::runtime_error("no local port");
    }
    port_ = ntohs(at.sin_port);
  }
  ~SilentHttpsPort() { ::close(fd_); }
  std::string url(const std::string& file) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + file;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// While the package's size is unknown the status is a 6 px running bar that moves with the
// animation clock and the bare "Downloading…"; Cancel takes the dialog back to its first stage.
TEST(DeskUpdateDialogTest, RunsItsBarOnTheAnimationClockUntilCancelled) {
  UpdateDialogFixture f;
  test::ManualAnimations time(f.tester);
  SilentHttpsPort server;
  showDeskUpdateDialog(*f.layer, {.current = "2.3.0",
                                  .latest = "2.4.0",
                                  .notes = "Faster charts.",
                                  .url = server.url("Veltaro-latest.zip")});
  ASSERT_TRUE(f.tester.pumpUntil([&] { return f.tester.hasText("Download"); }));
  ASSERT_TRUE(f.tester.tap("Download"));
  ASSERT_TRUE(f.tester.pumpUntil([&] { return f.tester.find("update-progress") != nullptr; }));
  Gtk::Widget* bar = f.tester.find("update-progress");
  f.tester.pump();
  EXPECT_EQ(bar->get_allocated_height(), 6);
  EXPECT_TRUE(f.tester.hasText("Downloading…"));
  ASSERT_TRUE(runningBarTicking(bar));

  // A cycle is 1.5 s: 300 ms on is a fifth of the way across, 750 ms on is halfway.
  const double start = runningBarPhase(bar).value_or(-1);
  time.advance(300);
  ASSERT_TRUE(f.tester.pumpUntil(
      [&] { return std::abs(*runningBarPhase(bar) - std::fmod(start + 0.2, 1.0)) < 1e-6; }));
  time.advance(450);
  ASSERT_TRUE(f.tester.pumpUntil(
      [&] { return std::abs(*runningBarPhase(bar) - std::fmod(start + 0.5, 1.0)) < 1e-6; }));
  f.tester.screenshot("desk_update_dialog_downloading_dark");

  ASSERT_TRUE(f.tester.tap("Cancel"));
  ASSERT_TRUE(f.tester.pumpUntil([&] { return f.tester.hasText("Download"); }));
  EXPECT_TRUE(f.tester.hasText("Later"));
  EXPECT_EQ(f.tester.find("update-progress"), nullptr);
  EXPECT_FALSE(f.tester.hasText("Downloading…"));
}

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

// Notes of a few lines show whole: the box grows with them to its bound and scrolls beyond it.
TEST(DeskUpdateDialogTest, TheNotesShowWholeUpToTheirBound) {
  for (int sentences : {4, 40}) {
    UpdateDialogFixture f;
    std::string notes;
    for (int i = 0; i < sentences; ++i) notes += "Charts draw faster on large windows. ";
    showDeskUpdateDialog(*f.layer, {.current = "2.3.0",
                                    .latest = "2.4.0",
                                    .notes = notes,
                                    .url = "http://127.0.0.1:9/Veltaro-latest.zip"});
    ASSERT_TRUE(f.tester.pumpUntil([&] { return f.tester.hasText(notes); }));
    f.tester.settle();
    Gtk::Label* text = f.tester.findText(notes);
    ASSERT_NE(text, nullptr);
    auto* box =
        dynamic_cast<Gtk::ScrolledWindow*>(text->get_ancestor(Gtk::ScrolledWindow::get_type()));
    ASSERT_NE(box, nullptr);
    const auto shown = box->get_vadjustment();
    if (sentences == 4) {
      EXPECT_GE(shown->get_page_size(), shown->get_upper() - 0.5) << "the notes are cut";
    } else {
      EXPECT_EQ(box->get_allocated_height(), 180);
      EXPECT_GT(shown->get_upper(), shown->get_page_size());
    }
  }
}

}  // namespace
}  // namespace veltaro
