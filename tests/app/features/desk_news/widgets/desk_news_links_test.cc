/*
 * Gives the app one end of an in-process messenger pair and records, at the other end, each URL
 * the launcher channel is asked to open. Three links go through deskOpenNewsInBrowser, and just
 * the https one may arrive, without its surrounding spaces.
 */
#include <gtest/gtest.h>

#include "app/core/platform/platform_channel.h"
#include "app/core/ui/builders.h"
#include "app/core/widgets/app_snack_bar.h"
#include "app/features/desk_news/widgets/desk_news_reader.h"
#include "tests/support/ui/ui_tester.h"
#include "veltaro/engine/messenger.h"

namespace veltaro {
namespace {

TEST(DeskNewsLinks, OnlyWebLinksReachTheBrowser) {
  VeltaroMessenger* app = veltaro_messenger_pair_new();
  // Static because the handler is passed as a plain callback, so its lambda cannot capture a
  // local.
  static std::vector<std::string> opened;
  opened.clear();
  veltaro_messenger_set_method_handler(
      veltaro_messenger_get_peer(app), "veltaro/url_launcher",
      [](VeltaroMethodCall* call, gpointer) {
        opened.push_back(nlohmann::json::parse(veltaro_method_call_get_args_json(call))["url"]);
        veltaro_method_call_respond_success(call, "true");
      },
      nullptr, nullptr);
  setAppMessenger(app);
  AppSnackBar::clearQueue();
  {
    test::UiTester t({.width = 600, .height = 400});
    Gtk::Widget* anchor = ui::text("reader");
    t.mount(ui::center(anchor));
    t.settle();
    // The web link comes last, so an earlier one that got through would be recorded ahead of it
    // and break the exact comparison.
    for (const char* url :
         {"javascript:alert(1)", "file:///etc/passwd", " https://sharesansar.com/a "}) {
      NewsModel item;
      item.url = url;
      deskOpenNewsInBrowser(anchor, item);
    }
    ASSERT_TRUE(t.pumpUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://sharesansar.com/a"}));
    AppSnackBar::clearQueue();
  }
  setAppMessenger(nullptr);
  veltaro_messenger_unref(app);
}

}  // namespace
}  // namespace veltaro
