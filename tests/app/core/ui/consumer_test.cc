#include "app/core/ui/consumer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/toolkit_complaints.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class PriceNotifier : public Notifier<int> {
 public:
  int build() override { return 0; }
  void set(int v) { setState(v); }
};
const NotifierProvider<PriceNotifier> priceProvider("priceProvider");

class TickerPage : public ui::Page {
 public:
  ui::Region* watching = nullptr;
  ui::Region* reading = nullptr;
  ui::Region* local = nullptr;
  ui::Observable<std::string> filter{"All"};

  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    watching = ui::consumer(ctx, [](ui::BuildContext& c) {
      return ui::text("Watched " + std::to_string(c.watch(priceProvider)));
    });
    reading = ui::consumer(ctx, [](ui::BuildContext& c) {
      return ui::text("Read " + std::to_string(c.read(priceProvider)));
    });
    local = ui::consumer(
        ctx, [this](ui::BuildContext& c) { return ui::text("Filter " + c.watch(filter)); });
    return ui::column({watching, reading, local});
  }
};

// A build that throws during a frame keeps what the region showed; the failure never unwinds
// through the toolkit's frame callbacks (which corrupts later signal emissions).
TEST(Consumer, AFailingRebuildKeepsTheRegionAndTheToolkitSound) {
  ui::setErrorViewBuilder(nullptr);
  test::UiTester t({.width = 400, .height = 300});
  class Failing : public ui::Page {
    Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
      return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
        const int v = c.watch(priceProvider);
        if (v == 1) throw std::runtime_error("no service");
        return ui::text("Value " + std::to_string(v));
      });
    }
  };
  t.mountPage(std::make_unique<Failing>());
  t.container().notifier(priceProvider).set(1);
  t.pump();
  EXPECT_TRUE(t.hasText("Value 0"));
  t.container().notifier(priceProvider).set(2);
  t.pump();
  EXPECT_TRUE(t.hasText("Value 2"));
}

TEST(Consumer, RebuildsOnlyWatchingRegionsAtMostOncePerFrame) {
  test::UiTester t({.width = 400, .height = 300});
  auto page = std::make_unique<TickerPage>();
  TickerPage* p = page.get();
  t.mountPage(std::move(page));
  ui::Region* watching = p->watching;
  ui::Region* reading = p->reading;
  const int watchedBuilds = watching->buildCount();
  const int readBuilds = reading->buildCount();

  auto& prices = t.container().notifier(priceProvider);
  for (int i = 1; i <= 200; ++i) prices.set(i);  // a burst within one frame
  EXPECT_TRUE(watching->dirty());
  t.pump();
  EXPECT_EQ(watching->buildCount(), watchedBuilds + 1);
  EXPECT_EQ(reading->buildCount(), readBuilds);
  EXPECT_TRUE(t.hasText("Watched 200"));
  EXPECT_TRUE(t.hasText("Read 0"));

  // The page's own observable state rebuilds only its region.
  const int localBuilds = p->local->buildCount();
  p->filter.set("Banking");
  p->filter.set("Banking");  // unchanged: nothing more
  t.pump();
  EXPECT_EQ(p->local->buildCount(), localBuilds + 1);
  EXPECT_EQ(watching->buildCount(), watchedBuilds + 1);
  EXPECT_TRUE(t.hasText("Filter Banking"));
}

// Outer regions rebuild first: a region inside one that rebuilds in the same frame is built once,
// by its outer region, never on its own before it is destroyed. That holds for an outer region
// made stale during the frame by another region's build too.
TEST(Consumer, ARegionInsideOneThatRebuildsIsBuiltOnlyByIt) {
  test::UiTester t({.width = 400, .height = 300});
  class Nested : public ui::Page {
   public:
    ui::Observable<int> outer{0};
    ui::Observable<int> inner{0};
    ui::Observable<int> trigger{0};
    int innerBuilds = 0;
    int outerBuilds = 0;
    Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
      // The trigger's region sits shallow; its build makes the outer region stale.
      auto* first = ui::consumer(ctx, [this](ui::BuildContext& c) {
        const int v = c.watch(trigger);
        if (v > 0) outer.set(v);
        return ui::text("Trigger " + std::to_string(v));
      });
      auto* second = ui::consumer(ctx, [this](ui::BuildContext& c) {
        ++outerBuilds;
        const int o = c.watch(outer);
        auto* in = ui::consumer(c, [this, o](ui::BuildContext& ic) {
          ++innerBuilds;
          return ui::text("Inner " + std::to_string(o) + "/" + std::to_string(ic.watch(inner)));
        });
        return ui::column({ui::column({ui::column({in})})});
      });
      return ui::column({first, ui::column({second})});
    }
  };
  auto page = std::make_unique<Nested>();
  Nested* p = page.get();
  t.mountPage(std::move(page));
  t.pump();
  ASSERT_TRUE(t.hasText("Inner 0/0"));

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* shows;
  };
  const Step steps[] = {
      {"both stale", [&] { p->outer.set(1), p->inner.set(1); }, "Inner 1/1"},
      {"outer made stale by a build", [&] { p->trigger.set(2), p->inner.set(2); }, "Inner 2/2"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const int outerBuilds = p->outerBuilds;
    const int innerBuilds = p->innerBuilds;
    step.change();
    t.pump();
    EXPECT_TRUE(t.hasText(step.shows));
    EXPECT_EQ(p->outerBuilds, outerBuilds + 1);
    EXPECT_EQ(p->innerBuilds, innerBuilds + 1);
  }
}

TEST(Consumer, ARegionThatIsGoneIgnoresChanges) {
  test::UiTester t({.width = 400, .height = 300});
  t.mountPage(std::make_unique<TickerPage>());
  auto& prices = t.container().notifier(priceProvider);
  t.host()->go(std::make_unique<TickerPage>());  // the first page's regions are destroyed
  t.pump();
  prices.set(7);
  t.pump();
  EXPECT_TRUE(t.hasText("Watched 7"));
}

// Regions freed with their page (the toolkit drops the last reference) touch no freed object.
TEST(Consumer, RegionsFreedWithTheirPageRaiseNoToolkitCritical) {
  int criticals = 0;
  const guint handler = g_log_set_handler(
      "GLib-GObject", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL),
      [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
        ++*static_cast<int*>(count);
      },
      &criticals);
  {
    test::UiTester t({.width = 400, .height = 300});
    t.mountPage(std::make_unique<TickerPage>());
    t.pump();
    t.host()->go(std::make_unique<TickerPage>());
    t.pump();
  }
  g_log_remove_handler("GLib-GObject", handler);
  EXPECT_EQ(criticals, 0);
}

// A window closed while one of its regions waits for its frame holds back no later window's
// rebuilds (the pending frame belonged to a clock that never ticks again), and letting go of
// that clock, whose handlers went with its window, is no fault.
TEST(Consumer, AWindowClosedBeforeItsFrameLeavesLaterRebuildsRunning) {
  test::ToolkitComplaints toolkit;
  {
    test::UiTester first({.width = 400, .height = 300});
    auto page = std::make_unique<TickerPage>();
    TickerPage* p = page.get();
    first.mountPage(std::move(page));
    first.pump();
    ASSERT_TRUE(p->watching->get_realized());
    first.container().notifier(priceProvider).set(5);
    ASSERT_TRUE(p->watching->dirty());
  }
  test::UiTester second({.width = 400, .height = 300});
  auto page = std::make_unique<TickerPage>();
  TickerPage* p = page.get();
  second.mountPage(std::move(page));
  second.pump();
  second.container().notifier(priceProvider).set(7);
  EXPECT_TRUE(second.pumpUntil([&] { return second.hasText("Watched 7"); }, 3000));
  EXPECT_FALSE(p->watching->dirty());
  EXPECT_TRUE(toolkit.messages().empty()) << toolkit.text();
}

// A rebuild keeps the watches both builds make open and ends the ones it no longer makes: a
// dropped provider goes (auto-dispose) and its changes rebuild nothing; an observable freed and
// made again in the same place is watched anew, not through the freed one's listener.
TEST(Consumer, ARebuildKeepsTheWatchesItMakesAgainAndEndsTheOthers) {
  static int otherBuilds = 0;
  class OtherNotifier : public Notifier<int> {
   public:
    int build() override {
      ++otherBuilds;
      return 0;
    }
    void set(int v) { setState(v); }
  };
  static const NotifierProvider<OtherNotifier> otherProvider("otherProvider",
                                                             {.autoDispose = true});
  otherBuilds = 0;
  test::UiTester t({.width = 400, .height = 300});
  ui::Observable<bool> both{true};
  std::optional<ui::Observable<int>> step{std::in_place, 0};
  ui::Region* region = nullptr;
  class Page : public ui::Page {
   public:
    std::function<Gtk::Widget*(ui::BuildContext&)> build;
    Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return build(ctx); }
  };
  auto page = std::make_unique<Page>();
  page->build = [&](ui::BuildContext& ctx) {
    region = ui::consumer(ctx, [&](ui::BuildContext& c) {
      std::string text = "Price " + std::to_string(c.watch(priceProvider));
      if (c.watch(both)) text += " other " + std::to_string(c.watch(otherProvider));
      text += " step " + std::to_string(c.watch(*step));
      return ui::text(text);
    });
    return region;
  };
  t.mountPage(std::move(page));
  auto& prices = t.container().notifier(priceProvider);
  for (int i = 1; i <= 3; ++i) {
    prices.set(i);
    t.pump();
  }
  EXPECT_TRUE(t.hasText("Price 3 other 0 step 0"));
  t.container().notifier(otherProvider).set(4);
  t.pump();
  EXPECT_TRUE(t.hasText("Price 3 other 4 step 0"));
  EXPECT_EQ(otherBuilds, 1);  // kept over every rebuild

  both.set(false);
  t.pump();
  t.pump();
  EXPECT_TRUE(t.hasText("Price 3 step 0"));
  EXPECT_FALSE(t.container().exists(otherProvider));
  const int builds = region->buildCount();
  t.container().notifier(otherProvider).set(5);
  t.pump();
  EXPECT_EQ(region->buildCount(), builds);

  step.reset();
  step.emplace(0);  // in the freed one's place
  prices.set(6);
  t.pump();
  step->set(7);
  t.pump();
  EXPECT_TRUE(t.hasText("Price 6 step 7"));
}

}  // namespace
}  // namespace veltaro
