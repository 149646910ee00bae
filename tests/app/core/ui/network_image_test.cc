#include "app/core/ui/network_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/core/state/lifetime.h"
#include "app/core/ui/builders.h"
#include "tests/support/local_http_server.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A PNG of one colour.
std::string pngOf(int width, int height, guint32 rgba) {
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, width, height);
  pixbuf->fill(rgba);
  gchar* buffer = nullptr;
  gsize size = 0;
  pixbuf->save_to_buffer(buffer, size, "png");
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

// A real HTTP server on 127.0.0.1 that serves pictures and counts the requests.
class NetworkImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::clearNetworkImageCache();
    tester_ =
        std::make_unique<test::UiTester>(test::UiTester::Options{.width = 200, .height = 200});
    red_ = pngOf(40, 40, 0xff0000ff);
    big_ = pngOf(600, 600, 0x00ff00ff);
    wide_ = pngOf(3000, 1500, 0x0000ffff);
    server_.routes().Get("/red.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content(red_, "image/png");
    });
    server_.routes().Get(R"(/big/(\d+)\.png)",
                         [this](const httplib::Request&, httplib::Response& res) {
                           ++hits_;
                           res.set_content(big_, "image/png");
                         });
    server_.routes().Get(
        R"(/slow/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
          ++hits_;
          std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.matches[1])));
          res.set_content(red_, "image/png");
        });
    server_.routes().Get("/wide.png", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content(wide_, "image/png");
    });
    server_.routes().Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
      // Right first bytes, then nothing a decoder can read.
      res.set_content(std::string("\x89PNG\r\n\x1a\n", 8) + "garbage", "image/png");
    });
    server_.start();
  }
  void TearDown() override {
    server_.stop();
    tester_.reset();
    ui::clearNetworkImageCache();
  }

  std::string url(const std::string& path) { return server_.url(path); }

  // A view of `address` with a "Loading" placeholder and a "No photo" failure text.
  Gtk::Widget* view(const std::string& address, std::optional<bool>* settled = nullptr) {
    return ui::networkImage(
        address, ui::text("Loading", AppTextStyle::text12Medium()),
        {.width = 40,
         .height = 40,
         .radius = 20,
         .failed = [] { return ui::text("No photo", AppTextStyle::text12Medium()); },
         .onSettled =
             [settled](bool shown) {
               if (settled) *settled = shown;
             }});
  }

  std::unique_ptr<test::UiTester> tester_;
  test::LocalHttpServer server_;
  std::atomic<int> hits_{0};
  std::string red_, big_, wide_;
};

TEST_F(NetworkImageTest, ShowsThePlaceholderUntilThePictureArrives) {
  test::UiTester& t = *tester_;
  std::optional<bool> settled;
  auto* v = view(url("/slow/600.png"), &settled);
  t.mount(ui::center(v));
  EXPECT_TRUE(t.hasText("Loading"));
  EXPECT_FALSE(ui::networkImageShown(v));
  ASSERT_TRUE(t.pumpUntil([&] { return settled.has_value(); }, 10000));
  EXPECT_TRUE(*settled);
  EXPECT_TRUE(ui::networkImageShown(v));
  EXPECT_TRUE(t.pumpUntil([&] { return !t.hasText("Loading"); }));  // after the cross-fade
  t.screenshot("network-image-red");

  // A second view of the same address comes from the cache.
  std::optional<bool> again;
  auto* second = view(url("/slow/600.png"), &again);
  t.mount(ui::center(second));
  ASSERT_TRUE(t.pumpUntil([&] { return again.has_value(); }));
  EXPECT_TRUE(*again);
  EXPECT_EQ(hits_.load(), 1);
}

TEST_F(NetworkImageTest, KeepsThePlaceholderOrItsStandInWhenThePictureCannotBeShown) {
  test::UiTester& t = *tester_;
  for (const std::string& address :
       {url("/missing.png"), url("/broken.png"), std::string("file:///etc/hostname"),
        std::string("not an address"), std::string()}) {
    std::optional<bool> settled;
    auto* v = view(address, &settled);
    t.mount(ui::center(v));
    ASSERT_TRUE(t.pumpUntil([&] { return settled.has_value(); }, 10000)) << address;
    EXPECT_FALSE(*settled) << address;
    EXPECT_FALSE(ui::networkImageShown(v)) << address;
    EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("No photo"); })) << address;
  }
  // Without a stand-in the placeholder stays.
  auto* plain =
      ui::networkImage(url("/missing.png"), ui::text("Initials", AppTextStyle::text12Medium()), {});
  t.mount(ui::center(plain));
  t.settle();
  EXPECT_TRUE(t.hasText("Initials"));
}

TEST_F(NetworkImageTest, DropsTheReplyOfAViewThatIsGone) {
  test::UiTester& t = *tester_;
  std::optional<bool> settled;
  auto* gone = view(url("/slow/1500.png"), &settled);
  bool destroyed = false;
  g_signal_connect(gone->gobj(), "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  t.mount(ui::center(gone));
  // The page that held it goes away before the reply arrives.
  gtk_widget_destroy(GTK_WIDGET(t.window().get_child()->gobj()));
  ASSERT_TRUE(destroyed);
  // A live request for the same address shares the fetch and is answered after the gone view
  // would have been.
  Lifetime alive;
  bool answered = false;
  ui::loadNetworkImage(url("/slow/1500.png"), alive.token(),
                       [&](const Glib::RefPtr<Gdk::Pixbuf>&) { answered = true; });
  ASSERT_TRUE(t.pumpUntil([&] { return answered; }));
  EXPECT_FALSE(settled.has_value()) << *settled;
  // The picture landed in the cache for the next view.
  std::optional<bool> next;
  t.mount(ui::center(view(url("/slow/1500.png"), &next)));
  ASSERT_TRUE(t.pumpUntil([&] { return next.has_value(); }));
  EXPECT_TRUE(*next);
  EXPECT_EQ(hits_.load(), 1);
}

// A view that shows a picture larger (a zoomed screenshot) has it decoded larger, up to the
// largest size, for itself alone: the cache goes on holding the usual size.
TEST_F(NetworkImageTest, AViewAskingForMorePixelsHasThemForItselfAlone) {
  test::UiTester& t = *tester_;
  auto open = [&](int maxSide) {
    auto* v = ui::networkImage(url("/wide.png"), ui::text("Loading", AppTextStyle::text12Medium()),
                               {.width = 100, .height = 50, .maxSide = maxSide});
    t.mount(v);
    EXPECT_TRUE(t.pumpUntil([&] { return ui::networkImageShown(v); }, 10000)) << maxSide;
    return ui::networkImagePictureSize(v);
  };
  EXPECT_EQ(open(0), (std::pair{512, 256}));
  EXPECT_EQ(hits_.load(), 1);
  EXPECT_EQ(open(1400), (std::pair{1400, 700}));
  EXPECT_EQ(hits_.load(), 2) << "fetched again for the larger size";
  EXPECT_EQ(open(9000), (std::pair{ui::kNetworkImageLargestSide, 1024})) << "capped";
  EXPECT_EQ(open(0), (std::pair{512, 256}));
  EXPECT_EQ(hits_.load(), 3) << "the usual size stays in the cache, the larger ones do not";
  EXPECT_EQ(open(1400), (std::pair{1400, 700}));
  EXPECT_EQ(hits_.load(), 4);
}

TEST_F(NetworkImageTest, CacheKeepsABoundedNumberOfPictures) {
  // Each big picture is decoded at 512 x 512 (1 MiB), so the cache holds 16 of them.
  test::UiTester& t = *tester_;
  auto load = [&](int i) {
    std::optional<bool> settled;
    t.mount(ui::center(view(url("/big/" + std::to_string(i) + ".png"), &settled)));
    EXPECT_TRUE(t.pumpUntil([&] { return settled.has_value(); }, 10000)) << i;
    EXPECT_TRUE(settled.value_or(false)) << i;
  };
  for (int i = 0; i < 20; ++i) load(i);
  EXPECT_EQ(hits_.load(), 20);
  load(19);  // recent: from the cache
  EXPECT_EQ(hits_.load(), 20);
  load(0);  // the oldest was dropped: fetched again
  EXPECT_EQ(hits_.load(), 21);
}

}  // namespace
}  // namespace veltaro
