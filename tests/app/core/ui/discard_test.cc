#include "app/core/ui/discard.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/core/ui/builders.h"
#include "app/core/ui/consumer.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

// A label that counts how many of its kind are alive.
struct CountedLabel : Gtk::Label {
  static inline int alive = 0;
  explicit CountedLabel(const std::string& text) : Gtk::Label(text) {
    ++alive;
    show();
  }
  ~CountedLabel() override { --alive; }
};

class TickNotifier : public Notifier<int> {
 public:
  int build() override { return 0; }
  void set(int v) { setState(v); }
};
const NotifierProvider<TickNotifier> tickProvider("tickProvider");

class TickPage : public ui::Page {
  Gtk::Widget* buildPhone(ui::BuildContext& ctx) override {
    return ui::consumer(ctx, [](ui::BuildContext& c) -> Gtk::Widget* {
      const int tick = c.watch(tickProvider);
      return ui::column({Gtk::make_managed<CountedLabel>("Tick " + std::to_string(tick)),
                         Gtk::make_managed<CountedLabel>("Below")});
    });
  }
};

// Every rebuild of a region frees what it replaced: after many live ticks only the shown
// widgets are alive.
TEST(Discard, RegionRebuildsAndPoppedPagesFreeTheirWidgets) {
  CountedLabel::alive = 0;
  test::UiTester t({.width = 400, .height = 300});
  t.mountPage(std::make_unique<TickPage>());
  auto& ticks = t.container().notifier(tickProvider);
  for (int i = 1; i <= 50; ++i) {
    ticks.set(i);
    t.pump();
  }
  EXPECT_TRUE(t.hasText("Tick 50"));
  EXPECT_EQ(CountedLabel::alive, 2);

  // A page that leaves the stack leaves memory too.
  t.host()->push(std::make_unique<TickPage>(), nullptr);
  t.pump();
  EXPECT_EQ(CountedLabel::alive, 4);
  t.host()->pop();
  ASSERT_TRUE(t.pumpUntil([] { return CountedLabel::alive == 2; }));
}

// A button that replaces the row it sits in from its own click handler is still whole until
// the handler is done, and is freed afterwards.
TEST(Discard, AWidgetReplacedFromItsOwnHandlerLivesUntilTheHandlerEnds) {
  CountedLabel::alive = 0;
  test::UiTester t({.width = 400, .height = 300});
  auto* holder = Gtk::make_managed<Gtk::Box>();
  int clicks = 0;
  std::function<void()> fill = [&] {
    ui::discardChildren(*holder);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add(*Gtk::make_managed<CountedLabel>("Again " + std::to_string(clicks)));
    button->signal_clicked().connect([&, button] {
      ++clicks;
      fill();
      // The old button is out of the window but still whole here.
      EXPECT_EQ(button->get_parent(), nullptr);
      EXPECT_NE(button->get_child(), nullptr);
    });
    holder->pack_start(*button);
    button->show_all();
  };
  fill();
  t.mount(holder);
  for (int i = 0; i < 3; ++i) {
    auto* button = dynamic_cast<Gtk::Button*>(holder->get_children().front());
    ASSERT_NE(button, nullptr);
    button->clicked();
    t.pump();
  }
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(ui::discardedPending(), 0);
  EXPECT_EQ(CountedLabel::alive, 1);
  EXPECT_TRUE(t.hasText("Again 3"));
}

// A widget somebody owns is only taken out, never freed.
TEST(Discard, AnOwnedWidgetIsOnlyTakenOut) {
  test::UiTester t({.width = 200, .height = 100});
  Gtk::Label owned("Mine");
  auto* box = Gtk::make_managed<Gtk::Box>();
  box->pack_start(owned);
  t.mount(box);
  ui::discard(&owned);
  ui::freeDiscarded();
  EXPECT_EQ(owned.get_parent(), nullptr);
  EXPECT_EQ(owned.get_text(), "Mine");
}

}  // namespace
}  // namespace veltaro
