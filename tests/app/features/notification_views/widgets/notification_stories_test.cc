// A desktop banner of a news digest opens the top-news recap over the page shown, as a tap in the
// inbox does, once the news pages lend their opener.
#include <gtest/gtest.h>

#include "app/core/router/navigator_state.h"
#include "app/core/ui/page_host.h"
#include "app/features/news/pages/news_recap_page.h"
#include "app/features/notification_views/utils/notification_routing.h"
#include "app/features/notification_views/widgets/notification_widgets.h"
#include "tests/support/ui/opener_page.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

TEST(NotificationStories, ADigestBannerOpensTheRecap) {
  test::UiTester t({.width = 1280, .height = 800});
  auto& host = t.mountPage(std::make_unique<test::OpenerPage>([](ui::BuildContext&) {}));
  rootNavigatorKey().attach(&host);
  installNotificationStories();
  AppNotification digest;
  digest.id = "n1";
  digest.type = "news_digest";
  digest.body = "1. Bank rates fall\n2. Hydro output rises";
  digest.createdAt = DateTime::now();
  EXPECT_TRUE(deskOpenNotificationTarget(digest));
  t.pump();
  EXPECT_EQ(host.depth(), 2u);
  EXPECT_NE(dynamic_cast<NewsRecapPage*>(host.top()), nullptr);
  setNotificationStoryOpener({});
  rootNavigatorKey().attach(nullptr);
}

}  // namespace
}  // namespace veltaro
