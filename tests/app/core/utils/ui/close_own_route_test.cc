/*
 * Checks that closeOwnRoute ends exactly the route it is handed, even with another one lying above
 * it, and that its result reaches that route's own callback. A modal is named by its ModalRef, a
 * page by a BuildContext that carries the host and the page. The bool it returns tells whether
 * something was closed.
 */
#include "app/core/utils/ui/close_own_route.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/ui/builders.h"
#include "app/core/ui/page_host.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class HomePage : public ui::Page {
 public:
  Gtk::Widget* buildPhone(ui::BuildContext&) override { return ui::text("Home"); }
};

TEST(CloseOwnRoute, ASheetUnderADialogClosesAloneWithItsResult) {
  test::UiTester t({.width = 420, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<HomePage>());
  std::string sheetResult = "unset";
  bool dialogClosed = false;
  // The text left at "unset" would mean the callback never ran; a close without a result writes
  // "dismissed". any_cast needs the exact type, so the sheet must be closed with a std::string.
  ui::ModalRef sheet = host.overlay().showSheet(
      [](ui::ModalRef) { return ui::text("Pick a stock"); }, {.onClosed = [&](std::any r) {
        sheetResult = r.has_value() ? std::any_cast<std::string>(r) : "dismissed";
      }});
  ui::ModalRef dialog =
      host.overlay().showDialog([](ui::ModalRef) { return ui::text("Allow notifications?"); },
                                {.onClosed = [&](std::any) { dialogClosed = true; }});
  t.pump();

  EXPECT_TRUE(closeOwnRoute(sheet, std::string("NABIL")));
  t.pump();
  EXPECT_EQ(sheetResult, "NABIL");
  EXPECT_FALSE(t.hasText("Pick a stock"));
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_FALSE(dialogClosed);
  EXPECT_TRUE(t.hasText("Allow notifications?"));
  EXPECT_EQ(host.overlay().modalCount(), 1u);

  // Closing again does nothing and says so.
  EXPECT_FALSE(closeOwnRoute(sheet, std::string("again")));
  // Still "NABIL", so the refused second close did not run the callback with "again".
  EXPECT_EQ(sheetResult, "NABIL");
  EXPECT_TRUE(closeOwnRoute(dialog));
  EXPECT_TRUE(dialogClosed);
  EXPECT_FALSE(closeOwnRoute(ui::ModalRef()));
}

TEST(CloseOwnRoute, APageOfAHostWithoutRouterLeavesFromBelowTheTop) {
  test::UiTester t({.width = 420, .height = 800});
  ui::PageHost& host = t.mountPage(std::make_unique<HomePage>());
  std::string result = "unset";
  host.push(std::make_unique<HomePage>(),
            [&](std::any r) { result = std::any_cast<int>(r) == 7 ? "7" : "?"; });
  host.push(std::make_unique<HomePage>());
  t.pump();
  // Index 0 is the mounted home page, so 1 is the page pushed with the callback.
  ui::Page* middle = host.pageAt(1);
  ui::Page* top = host.top();
  EXPECT_TRUE(closeOwnRoute(ui::BuildContext(host.container(), &host, middle, nullptr), 7));
  EXPECT_EQ(result, "7");
  EXPECT_EQ(host.depth(), 2u);
  EXPECT_EQ(host.top(), top);
  EXPECT_TRUE(top->mounted());
}

}  // namespace
}  // namespace veltaro
