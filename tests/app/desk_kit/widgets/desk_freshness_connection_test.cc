// A live freshness pill follows the app's connection state in place.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/core/state/connection_state.h"
#include "app/core/ui/builders.h"
#include "app/core/ui/page.h"
#include "app/desk_kit/widgets/desk_states.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

using namespace std::chrono_literals;

// 2026-01-05 14:15:00 Nepal time.
const Moment kAt = MarketTime::fromMicros(1767601800LL * 1'000'000);

class PillPage : public ui::Page {
 public:
  int builds = 0;
  Gtk::Widget* pill = nullptr;
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override { return buildDesktop(ctx); }
  Gtk::Widget* buildDesktop(ui::BuildContext&) override {
    ++builds;
    pill = DeskFreshness{.live = true, .label = "2:15 PM"}.build();
    return ui::column({pill, DeskFreshness{.live = false, .label = "Jan 2"}.build()});
  }
};

TEST(DeskFreshnessConnection, ALivePillSaysInPlaceThatTheDataStoppedAndClearsWhenItFlows) {
  MarketTime::setNowForTesting([] { return kAt; });
  test::UiTester t({.width = 1280, .height = 720});
  auto page = std::make_unique<PillPage>();
  PillPage* shown = page.get();
  t.mountPage(std::move(page));
  ConnectionMonitor& monitor = *t.container().notifier(connectionStateProvider).monitor();
  monitor.streamState(StreamState::connecting);
  monitor.streamEvent();
  t.pump();
  EXPECT_TRUE(t.hasText("Live · 2:15 PM"));
  Gtk::Widget* pill = shown->pill;

  // The stream drops: the same pill says so, with the time of the last data.
  monitor.streamState(StreamState::waiting);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Reconnecting… · Last update 2:15 PM"); }));
  EXPECT_FALSE(t.hasText("Live · 2:15 PM"));
  EXPECT_TRUE(t.hasText("Jan 2"));  // a pill that is not live is left alone

  // Data again: live again, on the same widget, the page never built again.
  monitor.streamEvent();
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Live · 2:15 PM"); }));
  EXPECT_FALSE(t.hasText("Reconnecting… · Last update 2:15 PM"));

  // A silent stream goes stale after its allowance, on the test's clock.
  t.advance(ConnectionMonitor::kStaleAfter);
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Last update 2:15 PM"); }));
  EXPECT_EQ(shown->pill, pill);
  EXPECT_EQ(shown->builds, 1);
  MarketTime::setNowForTesting(nullptr);
}

}  // namespace
}  // namespace veltaro
