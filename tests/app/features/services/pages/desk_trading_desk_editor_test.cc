/*
 * Drives the desk editor's dialog over a blank page, with the pinned tools kept in an in-memory
 * storage. Taps on rows and chips are followed through to the counter, the saved JSON and the
 * snack bar message. Most results arrive asynchronously, so the tests pump the main loop until a
 * state shows. The snack bar's queue outlives a dialog, which is why each test closes its dialog
 * and clears the queue at the end.
 */
#include "app/features/services/pages/desk_trading_desk_editor.h"

#include <gtest/gtest.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/stylecontext.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "app/core/ui/animated_switch.h"

#include "app/core/ui/builders.h"
#include "app/core/ui/overlay_layer.h"
#include "app/core/ui/page.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/services/notifiers/trading_desk_notifier.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

constexpr const char* kDeskKey = TradingDeskNotifier::kStorageKey;

class BlankPage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Tools"); }
};

struct DeskEditorTest : ::testing::Test {
  // Declared before the tester so that it is destroyed after it. A test may fill it before open(),
  // and the desk then starts with those tools.
  std::shared_ptr<test::MemorySecureStorage> storage =
      std::make_shared<test::MemorySecureStorage>();
  test::UiTester tester{{.width = 1280, .height = 800, .dark = true}};

  ui::ModalRef open() {
    ui::PageHost& host = tester.mountPage(std::make_unique<BlankPage>(),
                                          {tradingDeskStorageProvider.overrideWithValue(
                                              std::static_pointer_cast<SecureStorage>(storage))});
    // The host goes in with the container because the storage override was given to the mounted
    // page.
    auto modal = showDeskTradingDeskEditor(tester.container(), &host);
    tester.pump();
    return modal;
  }
  std::string count() {
    auto* label = dynamic_cast<Gtk::Label*>(tester.find("desk-editor-count"));
    return label ? std::string(label->get_text()) : std::string("<none>");
  }
};

TEST_F(DeskEditorTest, PinsAndUnpinsFromTheListAndTheChips) {
  auto modal = open();
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "0/8"; }));
  EXPECT_TRUE(tester.hasText("Edit Trading Desk"));
  // The title is in the large title style (bold) at 16 px; the count in the number style, 13 px
  // (9.75 pt).
  EXPECT_EQ(tester.findText("Edit Trading Desk")->get_style_context()->get_font().get_weight(),
            Pango::WEIGHT_BOLD);
  // Pango counts font sizes in 1024ths of a point: 13 px x 0.75 = 9.75 pt, or 9984 units.
  EXPECT_EQ(tester.find("desk-editor-count")->get_style_context()->get_font().get_size(),
            9.75 * PANGO_SCALE);
  EXPECT_TRUE(tester.hasText("On your desk"));
  EXPECT_TRUE(tester.hasText("Stock Alerts"));                // a fixed chip
  EXPECT_EQ(tester.find("desk-chip-Stock Alerts"), nullptr);  // fixed chips do not react

  {
    // The row's glyph turns from add to check by a cross-fade of 120 ms.
    test::ManualAnimations time(tester);
    ASSERT_TRUE(tester.tap("desk-pick-RSI Filter"));
    // Looked up again on each call, because the rows are rebuilt after a pin and a kept pointer
    // could be stale.
    auto glyph = [&] {
      return dynamic_cast<ui::AnimatedSwitch*>(tester.find("desk-pick-state-RSI Filter"));
    };
    ASSERT_TRUE(tester.pumpUntil([&] { return glyph() != nullptr && glyph()->animating(); }));
    // 150 ms is past the 120 ms of the fade, so the switch must be at rest.
    time.advance(150);
    EXPECT_FALSE(glyph()->animating());
  }
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "1/8"; }));
  // The save is waited for on its own, as the counter can change before the write lands.
  ASSERT_TRUE(tester.pumpUntil([&] { return storage->value(kDeskKey).has_value(); }));
  EXPECT_EQ(*storage->value(kDeskKey), R"(["RSI Filter"])");
  EXPECT_TRUE(tester.pumpUntil(
      [&] { return AppSnackBar::currentMessage() == "RSI Filter pinned to your desk"; }));
  tester.screenshot("desk_trading_desk_editor_dark");

  // The chip unpins it again.
  ASSERT_TRUE(tester.tap("desk-chip-RSI Filter"));
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "0/8"; }));
  // Unpinning the last tool stores an empty list; the key is not removed.
  EXPECT_TRUE(tester.pumpUntil([&] { return storage->value(kDeskKey) == std::string("[]"); }));
  modal.close();
  AppSnackBar::clearQueue();
}

// The tools' own pictures in the chips and rows are drawn, also in the rows built again after a
// pin (their views then find the picture decoded and kept).
TEST_F(DeskEditorTest, ChipsAndRowsDrawTheToolsPicturesAlsoAfterAPin) {
  auto modal = open();
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "0/8"; }));
  // The pictures inside a pick row or chip named `holder`, each with how many of its pixels are
  // drawn and its size.
  auto pictures = [&](const std::string& holder) {
    std::vector<std::tuple<int, int, int>> out;
    Gtk::Widget* row = tester.find(holder);
    if (row == nullptr) return out;
    // Pictures are recognised by their widget name, which begins with the asset's path.
    for (Gtk::Widget* w : tester.findAll([&](Gtk::Widget* w) {
           return w->is_ancestor(*row) && w->get_name().raw().rfind("assets/", 0) == 0;
         })) {
      // A widget without an allocation yet may have no size, so each side is at least 1 and the
      // surface stays valid.
      auto surface =
          Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, std::max(1, w->get_allocated_width()),
                                      std::max(1, w->get_allocated_height()));
      // Drawing the widget into its own surface shows whether the picture itself paints, whatever
      // lies around it.
      gtk_widget_draw(w->gobj(), Cairo::Context::create(surface)->cobj());
      // Cairo may hold back drawing until the flush, so the pixels are read only after it.
      surface->flush();
      int inked = 0;
      for (int y = 0; y < surface->get_height(); ++y) {
        const auto* px =
            reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride());
        // An ARGB32 pixel is one 32-bit number with alpha in its top byte. Counting alpha above
        // 0x40 (64 of 255) leaves out faint edges.
        for (int x = 0; x < surface->get_width(); ++x) inked += (px[x] >> 24) > 0x40;
      }
      out.emplace_back(inked, w->get_allocated_width(), w->get_allocated_height());
    }
    return out;
  };
  // True for exactly one picture, allocated side x side, with at least side pixels drawn. At 18
  // that is 18 of 324: enough to tell a picture from an empty box without depending on its shape.
  auto drawnAt = [&](const std::string& holder, int side) {
    const auto found = pictures(holder);
    return found.size() == 1 && std::get<0>(found[0]) >= side && std::get<1>(found[0]) == side &&
           std::get<2>(found[0]) == side;
  };
  const std::string row = "desk-pick-Broker Dominance";
  // Polled, since the first decode may finish after the row is built.
  ASSERT_TRUE(tester.pumpUntil([&] { return drawnAt(row, 18); })) << "first build";
  ASSERT_TRUE(tester.tap(row));
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "1/8"; }));
  tester.pump();
  // Checked at once after a single pump, not polled: the rebuilt row must find the decoded picture
  // ready, and waiting here would hide a blank first frame.
  EXPECT_TRUE(drawnAt(row, 18)) << "the row built again after the pin";
  EXPECT_TRUE(drawnAt("desk-chip-Broker Dominance", 15)) << "the new chip";
  modal.close();
  AppSnackBar::clearQueue();
}

TEST_F(DeskEditorTest, AFullDeskRefusesAndASearchWithoutMatchesSaysSo) {
  // Eight titles fill the desk, and they must be stored before open(), which mounts the page that
  // reads them.
  storage->values[kDeskKey] = R"(["Calculator","News","Floor Sheet","Risk Reward","Top Brokers",
                        "Market Heatmap","Smart Money","Education"])";
  auto modal = open();
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "8/8"; }));
  ASSERT_TRUE(tester.tap("desk-pick-RSI Filter"));
  EXPECT_TRUE(tester.pumpUntil([&] {
    return AppSnackBar::currentMessage() == "Your desk is full. Remove one to add another.";
  }));
  // The refused tap must leave the count as it was, not push out an older tool.
  EXPECT_EQ(count(), "8/8");

  ASSERT_TRUE(tester.enter("desk-editor-search", "  zzz "));
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("No tools match \"zzz\""); }));
  // The section of pinned tools gives way too, so the message is not shown beside a full desk.
  EXPECT_FALSE(tester.hasText("On your desk"));
  modal.close();
  AppSnackBar::clearQueue();
}

}  // namespace
}  // namespace veltaro
