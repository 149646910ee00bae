#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "app/core/ui/animated_size.h"
#include "app/core/ui/page_host.h"
#include "app/core/ui/style_registry.h"
#include "app/features/auth/pages/auth_page.h"
#include "app/features/auth/widgets/logout_overlay.h"
#include "tests/app/features/auth/auth_test_env.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct Look {
  int width;
  bool dark;
  const char* name;
};

class AuthMotionTest : public ::testing::TestWithParam<Look> {
 protected:
  void SetUp() override {
    tester = std::make_unique<test::UiTester>(
        test::UiTester::Options{.width = GetParam().width, .height = 880, .dark = GetParam().dark});
    tester->mountPage(std::make_unique<AuthPage>(AuthMode::login), env.overrides());
    ASSERT_TRUE(tester->pumpUntil([&] { return tester->hasText("Welcome Back"); }, 10000));
    // The heights compared later are taken at rest: the page's first moves end first.
    ASSERT_TRUE(tester->settle());
  }
  void TearDown() override {
    ui::StyleRegistry::instance().applyThemeMode(GetParam().dark);
    tester.reset();
  }

  ui::AnimatedSize* sizeNamed(const std::string& name) {
    return dynamic_cast<ui::AnimatedSize*>(tester->find(name));
  }
  std::string shot(const std::string& what) {
    return tester->screenshot(std::string("auth-motion-") + what + "-" + GetParam().name);
  }

  // Follows the named container through its move, layout by layout (every frame lays out the
  // rebuilt page before it paints), until it settles; answers the heights before, at the first
  // layout while it moved, and at rest.
  std::array<int, 3> follow(const std::string& name, const std::string& what,
                            const std::string& tap) {
    const int before = sizeNamed(name)->get_allocated_height();
    std::vector<int> moving;
    gint64 movedAt = 0;
    bool pictured = false;
    std::function<void()> sample = [&] {
      if (ui::AnimatedSize* s = sizeNamed(name); s != nullptr && s->animating()) {
        if (moving.empty()) movedAt = g_get_monotonic_time();
        moving.push_back(s->get_allocated_height());
      }
    };
    // The first frame painted 120 ms or more into the move, for a look at it.
    std::function<void()> picture = [&] {
      if (pictured || moving.empty() || g_get_monotonic_time() - movedAt < 120000) return;
      pictured = true;
      framePicture(what + "-mid");
    };
    auto run = +[](GdkFrameClock*, gpointer f) { (*static_cast<std::function<void()>*>(f))(); };
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(tester->window().gobj()));
    const gulong laid = g_signal_connect_after(clock, "layout", G_CALLBACK(run), &sample);
    const gulong painted = g_signal_connect_after(clock, "after-paint", G_CALLBACK(run), &picture);
    // A tap runs frames of its own: the sampling is in place before it.
    EXPECT_TRUE(tester->tap(tap));
    EXPECT_TRUE(tester->pumpUntil([&] { return !moving.empty(); }, 10000));
    EXPECT_TRUE(tester->pumpUntil([&] { return !sizeNamed(name)->animating(); }, 10000));
    g_signal_handler_disconnect(clock, laid);
    g_signal_handler_disconnect(clock, painted);
    tester->pump();
    ui::AnimatedSize* rest = sizeNamed(name);
    int w = 0, h = 0, minimum = 0, natural = 0;
    rest->get_size_request(w, h);
    EXPECT_EQ(h, -1) << "no size request is left behind";
    rest->get_preferred_height_for_width(rest->get_allocated_width(), minimum, natural);
    EXPECT_EQ(rest->get_allocated_height(), natural);
    shot(what + "-rest");
    return {before, moving.empty() ? -1 : moving.front(), rest->get_allocated_height()};
  }

  // The window as the last frame left it, without running more frames.
  void framePicture(const std::string& what) {
    Gtk::Window& window = tester->window();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, window.get_allocated_width(),
                                               window.get_allocated_height());
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
    const std::string dir = test::outputDir() + "/screenshots";
    g_mkdir_with_parents(dir.c_str(), 0755);
    surface->write_to_png(dir + "/auth-motion-" + what + "-" + GetParam().name + ".png");
  }

  test::AuthTestEnv env;
  std::unique_ptr<test::UiTester> tester;
};

TEST_P(AuthMotionTest, ModeSwitchGrowsAndShrinksTheFieldGroupSmoothly) {
  const auto grow = follow("auth-fields", "signup", "auth-mode-Sign Up");
  const int login = grow[0];
  EXPECT_TRUE(tester->hasText("Create Account"));
  EXPECT_TRUE(tester->hasText("Confirm Password"));
  EXPECT_GT(grow[2], login);
  EXPECT_LT(grow[1], grow[2]) << "the group starts from the old height, not the new one";

  const auto shrink = follow("auth-fields", "login", "auth-mode-Login");
  EXPECT_GT(shrink[1], shrink[2]);
  EXPECT_EQ(shrink[2], login);
  EXPECT_FALSE(tester->hasText("Confirm Password"));
}

TEST_P(AuthMotionTest, DesktopCardFollowsTheResetPanel) {
  if (GetParam().width < 960) GTEST_SKIP() << "the reset panel is the desktop card's";
  const auto reset = follow("auth-card", "reset", "desk-forgot");
  const int signIn = reset[0];
  EXPECT_TRUE(tester->hasText("Reset Password"));
  EXPECT_LT(reset[2], signIn);
  EXPECT_GT(reset[1], reset[2]);
}

// The cover's colour at its top-left corner, drawn alone over white.
std::array<int, 3> coverPixel(Gtk::Widget& cover) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, cover.get_allocated_width(),
                                             cover.get_allocated_height());
  {
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    gtk_widget_draw(cover.gobj(), cr->cobj());
  }
  surface->flush();
  const unsigned char* p = surface->get_data() + 4 * surface->get_stride() + 4 * 4;
  return {p[2], p[1], p[0]};
}

TEST_P(AuthMotionTest, SignOutCoverMovesToTheNewThemesColour) {
  if (GetParam().width >= 960) GTEST_SKIP() << "one layout is enough for the cover";
  auto cover = LogoutOverlay::show(*tester->host());
  ASSERT_TRUE(tester->pumpUntil([&] { return tester->find("logout-cover") != nullptr; }));
  tester->pump();
  Gtk::Widget* view = tester->find("logout-cover");
  EXPECT_EQ(view->get_allocated_height(), tester->window().get_allocated_height())
      << "the cover is the whole window, not a band across it";
  const auto before = coverPixel(*view);

  // Every frame drawn on screen, sampled (the sample's own drawing is not one). The spinner keeps
  // frames coming, so the sampler is only connected for a bounded stretch of frames: a pump with
  // it connected would never run dry.
  std::vector<std::array<int, 3>> seen;
  bool sampling = false;
  sigc::connection sampler = view->signal_draw().connect(
      [&, view](const Cairo::RefPtr<Cairo::Context>&) {
        if (!std::exchange(sampling, true)) {
          seen.push_back(coverPixel(*view));
          sampling = false;
        }
        return false;
      },
      true);
  {
    // The 200 ms move, frame by frame, however fast the machine draws.
    test::ManualAnimations time(*tester);
    ui::StyleRegistry::instance().applyThemeMode(!GetParam().dark);
    tester->pump();
    for (int ms = 0; ms < 250; ms += 50) time.advance(50);
  }
  sampler.disconnect();
  tester->pump();
  ASSERT_GE(seen.size(), 2u);
  const auto after = coverPixel(*view);
  EXPECT_NE(after, before);
  EXPECT_EQ(seen.back(), after) << "the move ends on the new theme's colour";
  const bool between = std::any_of(seen.begin(), seen.end(),
                                   [&](const auto& p) { return p != before && p != after; });
  EXPECT_TRUE(between) << "the colour moves through the values between";
  shot("cover");

  // Closed while its colour moves: nothing of it runs afterwards.
  tester->setDark(GetParam().dark);
  cover.hide();
  EXPECT_TRUE(tester->pumpUntil([&] { return tester->find("logout-cover") == nullptr; }));
  tester->settle();
}

INSTANTIATE_TEST_SUITE_P(Looks, AuthMotionTest,
                         ::testing::Values(Look{900, false, "900Light"}, Look{900, true, "900Dark"},
                                           Look{1280, false, "1280Light"},
                                           Look{1280, true, "1280Dark"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltaro
