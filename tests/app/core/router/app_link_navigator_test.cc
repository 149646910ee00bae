/*
 * Checks when a held deep link is opened, kept waiting or dropped, and which location each target
 * maps to. A test holds a link, sets the time, location or sign-in state, and then asks the
 * navigator to process what is pending. The navigator reads that state through callbacks into the
 * fixture, and opened links are collected in a list. Holding a link does not open it; that happens
 * only during processing.
 */
#include "app/core/router/app_link_navigator.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

using namespace std::chrono_literals;

class AppLinkNavigatorTest : public ::testing::Test {
 protected:
  // An arbitrary fixed start; tests move it forward by hand, so nothing depends on the real time.
  std::chrono::system_clock::time_point now{std::chrono::hours(1000)};
  std::string location = "/home";
  bool signedIn = true;
  std::vector<AppDeepLink> opened;
  AppLinkNavigator navigator{{
      .routerLocation = [this] { return location; },
      .signedIn = [this] { return signedIn; },
      .open = [this](const AppDeepLink& l) { opened.push_back(l); },
      .clock = [this] { return now; },
      .portfolioPath = [] { return std::string("/portfolio-v3"); },
  }};
  const AppDeepLink nabil{AppLinkTarget::stockDetail, "NABIL"};
};

TEST_F(AppLinkNavigatorTest, ValidityWindowIsThirtyMinutes) {
  struct Case {
    // Microseconds are fine enough to express the case just past the limit, 30 minutes plus one.
    std::chrono::microseconds age;
    bool opens;
  } cases[] = {{29min, true}, {30min, true}, {30min + 1us, false}, {31min, false}};
  for (const auto& c : cases) {
    opened.clear();
    navigator.hold(nabil);
    // The time is never set back between cases, so the age has to count from the latest hold.
    now += c.age;
    navigator.processPending();
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.age.count();
    EXPECT_FALSE(navigator.pending());  // opened or dropped, never kept
    // A second pass must find nothing: an opened link does not open twice and an expired one does
    // not return.
    navigator.processPending();
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
}

TEST_F(AppLinkNavigatorTest, WaitsUntilTheAppCanOpenLinks) {
  // The last location carries a query, so the screen has to be recognised by its path alone.
  for (std::string shown : {"/splash", "/login", "/signup", "/auth/action?mode=a&oob-code=b"}) {
    location = shown;
    navigator.hold(nabil);
    navigator.processPending();
    EXPECT_TRUE(opened.empty()) << shown;
    EXPECT_TRUE(navigator.pending()) << shown;
  }
  location = "/home";
  signedIn = false;
  // The location now allows opening, but being signed out still holds the link back without losing
  // it.
  navigator.processPending();
  EXPECT_TRUE(opened.empty());
  signedIn = true;
  navigator.processPending();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], nabil);
}

TEST_F(AppLinkNavigatorTest, OnlyTheLatestLinkWaits) {
  navigator.hold({AppLinkTarget::news, std::nullopt});
  navigator.hold(nabil);
  navigator.processPending();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], nabil);
}

TEST_F(AppLinkNavigatorTest, APlaceAlreadyShownIsNotOpenedAgain) {
  location = "/home";
  navigator.hold({AppLinkTarget::home, std::nullopt});
  navigator.processPending();
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(navigator.pending());

  location = "/stock-detail?symbol=NABIL";
  navigator.hold(nabil);
  navigator.processPending();
  EXPECT_TRUE(opened.empty());
  // The same page with another symbol is a different place: with NABIL shown, a NABIL link is
  // dropped and this one opens.
  navigator.hold({AppLinkTarget::stockDetail, "NICA"});
  navigator.processPending();
  EXPECT_EQ(opened.size(), 1u);

  location = "/portfolio-v3";
  // This matches the path supplied by the fixture's portfolioPath callback, so the count stays at
  // 1.
  navigator.hold({AppLinkTarget::portfolio, std::nullopt});
  navigator.processPending();
  EXPECT_EQ(opened.size(), 1u);
  // The candlestick scanner has no location, so it always opens.
  navigator.hold({AppLinkTarget::scannerCandlestick, std::nullopt});
  navigator.processPending();
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(AppLinkNavigatorTest, AStockLinkWithoutSymbolIsNotKept) {
  navigator.hold({AppLinkTarget::stockDetail, std::nullopt});
  // The link is turned away by hold itself, before any processing.
  EXPECT_FALSE(navigator.pending());
}

TEST(AppLinkLocation, Table) {
  EXPECT_EQ(appLinkLocation({AppLinkTarget::stockDetail, "NABIL"}), "/stock-detail?symbol=NABIL");
  // Without a symbol the chart falls back to NEPSE, whereas a stock detail link without one is not
  // even held.
  EXPECT_EQ(appLinkLocation({AppLinkTarget::advancedChart, std::nullopt}),
            "/advance-chart?symbol=NEPSE");
  EXPECT_EQ(appLinkLocation({AppLinkTarget::services, std::nullopt}), "/services");
  EXPECT_EQ(appLinkLocation({AppLinkTarget::tools, std::nullopt}), "/services");
  EXPECT_EQ(appLinkLocation({AppLinkTarget::paperTrading, std::nullopt}), "/kivo-paper-trading");
  EXPECT_EQ(appLinkLocation({AppLinkTarget::scannerCandlestick, std::nullopt}), std::nullopt);
  // The portfolio location is the path passed as second argument.
  EXPECT_EQ(appLinkLocation({AppLinkTarget::portfolio, std::nullopt}, "/portfolio-v3"),
            "/portfolio-v3");
  EXPECT_EQ(toString(AppLinkTarget::scannerSupportResistance),
            "AppLinkTarget.scannerSupportResistance");
  EXPECT_EQ(toString(AppLinkTarget::tools), "AppLinkTarget.tools");
}

}  // namespace
}  // namespace veltaro
