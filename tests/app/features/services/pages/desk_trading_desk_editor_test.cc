#include "app/features/services/pages/desk_trading_desk_editor.h"

#include <gtest/gtest.h>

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
  std::shared_ptr<test::MemorySecureStorage> storage =
      std::make_shared<test::MemorySecureStorage>();
  test::UiTester tester{{.width = 1280, .height = 800, .dark = true}};

  ui::ModalRef open() {
    ui::PageHost& host = tester.mountPage(std::make_unique<BlankPage>(),
                                          {tradingDeskStorageProvider.overrideWithValue(
                                              std::static_pointer_cast<SecureStorage>(storage))});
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
  EXPECT_TRUE(tester.hasText("On your desk"));
  EXPECT_TRUE(tester.hasText("Stock Alerts"));                // a fixed chip
  EXPECT_EQ(tester.find("desk-chip-Stock Alerts"), nullptr);  // fixed chips do not react

  {
    // The row's glyph turns from add to check by a cross-fade of 120 ms.
    test::ManualAnimations time(tester);
    ASSERT_TRUE(tester.tap("desk-pick-RSI Filter"));
    auto glyph = [&] {
      return dynamic_cast<ui::AnimatedSwitch*>(tester.find("desk-pick-state-RSI Filter"));
    };
    ASSERT_TRUE(tester.pumpUntil([&] { return glyph() != nullptr && glyph()->animating(); }));
    time.advance(150);
    EXPECT_FALSE(glyph()->animating());
  }
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "1/8"; }));
  ASSERT_TRUE(tester.pumpUntil([&] { return storage->value(kDeskKey).has_value(); }));
  EXPECT_EQ(*storage->value(kDeskKey), R"(["RSI Filter"])");
  EXPECT_TRUE(tester.pumpUntil(
      [&] { return AppSnackBar::currentMessage() == "RSI Filter pinned to your desk"; }));
  tester.screenshot("desk_trading_desk_editor_dark");

  // The chip unpins it again.
  ASSERT_TRUE(tester.tap("desk-chip-RSI Filter"));
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "0/8"; }));
  EXPECT_TRUE(tester.pumpUntil([&] { return storage->value(kDeskKey) == std::string("[]"); }));
  modal.close();
  AppSnackBar::clearQueue();
}

TEST_F(DeskEditorTest, AFullDeskRefusesAndASearchWithoutMatchesSaysSo) {
  storage->values[kDeskKey] = R"(["Calculator","News","Floor Sheet","Risk Reward","Top Brokers",
                        "Market Heatmap","Smart Money","Education"])";
  auto modal = open();
  ASSERT_TRUE(tester.pumpUntil([&] { return count() == "8/8"; }));
  ASSERT_TRUE(tester.tap("desk-pick-RSI Filter"));
  EXPECT_TRUE(tester.pumpUntil([&] {
    return AppSnackBar::currentMessage() == "Your desk is full. Remove one to add another.";
  }));
  EXPECT_EQ(count(), "8/8");

  ASSERT_TRUE(tester.enter("desk-editor-search", "  zzz "));
  ASSERT_TRUE(tester.pumpUntil([&] { return tester.hasText("No tools match \"zzz\""); }));
  EXPECT_FALSE(tester.hasText("On your desk"));
  modal.close();
  AppSnackBar::clearQueue();
}

}  // namespace
}  // namespace veltaro
