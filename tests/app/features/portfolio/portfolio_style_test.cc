#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/core/platform/box_store.h"
#include "app/core/services/box_cache_service.h"
#include "app/features/portfolio/notifiers/portfolio_style_notifier.h"
#include "app/features/portfolio/services/portfolio_style_check_in.h"
#include "app/features/portfolio/services/portfolio_style_store.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// A private "cache_metadata" box (or none) for the store.
class StyleStoreEnv {
 public:
  explicit StyleStoreEnv(bool withBox) : boxes(dir.path() + "/boxes") {
    BoxCacheService::resetForTesting();
    if (withBox) {
      bool opened = false;
      BoxCacheService::init([&] { opened = true; }, &boxes);
      EXPECT_TRUE(test::pumpUntil([&] { return opened; }, 10000));
    }
  }
  ~StyleStoreEnv() { BoxCacheService::resetForTesting(); }

  test::TempDir dir;
  BoxStore boxes;
};

Outcome<void> setAndWait(ProviderContainer& container, PortfolioStyle style) {
  std::optional<Outcome<void>> out;
  container.notifier(portfolioStyleProvider).set(style, [&](Outcome<void> r) {
    out.emplace(std::move(r));
  });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 10000));
  return out ? std::move(*out) : Outcome<void>::failure(nullptr);
}

TEST(PortfolioStyleTest, StoredWordsAndPaths) {
  struct Case {
    std::optional<std::string> raw;
    PortfolioStyle style;
  };
  const Case cases[] = {{"classic", PortfolioStyle::classic},
                        {"fresh", PortfolioStyle::fresh},
                        {"Classic", PortfolioStyle::fresh},
                        {"", PortfolioStyle::fresh},
                        {std::nullopt, PortfolioStyle::fresh}};
  for (const Case& c : cases) {
    EXPECT_EQ(PortfolioStyleInfo::fromStorage(c.raw), c.style) << c.raw.value_or("<none>");
  }
  for (PortfolioStyle s : {PortfolioStyle::classic, PortfolioStyle::fresh}) {
    EXPECT_EQ(PortfolioStyleInfo::fromStorage(PortfolioStyleInfo::storageWord(s)), s);
  }
  EXPECT_EQ(portfolioPathFor(PortfolioStyle::fresh), "/portfolio-v3");
  EXPECT_EQ(portfolioPathFor(PortfolioStyle::classic), "/portfolio");
}

TEST(PortfolioStyleTest, SwitchIsStoredAndEndsTheCheckIn) {
  StyleStoreEnv env(true);
  auto box = BoxCacheService::metadataBox();
  ASSERT_TRUE(box);
  box->put(PortfolioStyleStore::kCheckInClockKey, "not a time");
  EXPECT_EQ(PortfolioStyleStore::checkInClock(), std::nullopt);
  EXPECT_FALSE(PortfolioStyleStore::checkInDone());

  ProviderContainer container;
  EXPECT_EQ(container.read(portfolioStyleProvider), PortfolioStyle::fresh);
  int changes = 0;
  auto sub = container.listen(portfolioStyleProvider, [&](const PortfolioStyle&) { ++changes; });

  ASSERT_TRUE(setAndWait(container, PortfolioStyle::classic).ok());
  EXPECT_EQ(container.read(portfolioStyleProvider), PortfolioStyle::classic);
  EXPECT_EQ(box->get(PortfolioStyleStore::kStyleKey), nlohmann::json("classic"));
  EXPECT_TRUE(PortfolioStyleStore::checkInDone());
  EXPECT_EQ(currentPortfolioPath(), "/portfolio");
  EXPECT_EQ(changes, 1);

  // The current style again: nothing changes, nothing is written.
  box->remove(PortfolioStyleStore::kCheckInDoneKey);
  ASSERT_TRUE(setAndWait(container, PortfolioStyle::classic).ok());
  EXPECT_FALSE(PortfolioStyleStore::checkInDone());
  EXPECT_EQ(changes, 1);

  // A new container starts from what was stored.
  ProviderContainer next;
  EXPECT_EQ(next.read(portfolioStyleProvider), PortfolioStyle::classic);
}

TEST(PortfolioStyleTest, WithoutTheBoxASwitchHoldsForTheRunningAppOnly) {
  StyleStoreEnv env(false);
  EXPECT_EQ(PortfolioStyleStore::read(), PortfolioStyle::fresh);
  EXPECT_TRUE(PortfolioStyleStore::checkInDone());

  ProviderContainer container;
  EXPECT_TRUE(setAndWait(container, PortfolioStyle::classic).ok());
  EXPECT_EQ(container.read(portfolioStyleProvider), PortfolioStyle::classic);
  // Nothing was stored: a new start reads the new style.
  EXPECT_EQ(PortfolioStyleStore::read(), PortfolioStyle::fresh);
  ProviderContainer next;
  EXPECT_EQ(next.read(portfolioStyleProvider), PortfolioStyle::fresh);
}

// The check-in over a stored clock: the count survives leaving the page, a covered page is
// asked again every 20 s, and the sheet opens once for the device.
TEST(PortfolioStyleTest, CheckInCountsFromTheStoredClock) {
  StyleStoreEnv env(true);
  auto timers = std::make_shared<test::ManualTimers>();
  const std::int64_t t0 = 1760000000000000;  // a local wall-clock time
  std::int64_t now = t0;
  bool shown = true, onTop = true;
  int opened = 0;
  auto checkIn = [&] {
    return std::make_unique<PortfolioStyleCheckIn>(
        PortfolioStyleCheckIn::Page{.shown = [&] { return shown; },
                                    .onTop = [&] { return onTop; },
                                    .open = [&] { ++opened; }},
        timers, [&] {
          return DateTime{now, false};
        });
  };
  auto armedDelay = [&]() -> long long {
    EXPECT_TRUE(test::pumpUntil([&] { return !timers->timers.empty(); }, 10000));
    return timers->delays.empty() ? -1 : timers->delays.back();
  };
  // The classic style never starts the count.
  checkIn()->scheduleStyleCheckIn(PortfolioStyle::classic, false);
  EXPECT_EQ(PortfolioStyleStore::checkInClock(), std::nullopt);

  auto first = checkIn();
  first->scheduleStyleCheckIn(PortfolioStyle::fresh, false);
  EXPECT_EQ(armedDelay(), 180000);
  EXPECT_TRUE(PortfolioStyleStore::checkInClock().has_value());
  first.reset();  // left at T + 100 s: the timer goes with the page
  EXPECT_TRUE(timers->timers.empty());

  now = t0 + 150'000'000;  // back at T + 150 s: the rest of the time
  auto second = checkIn();
  second->scheduleStyleCheckIn(PortfolioStyle::fresh, false);
  EXPECT_EQ(armedDelay(), 30000);
  second.reset();
  now = t0 + 400'000'000;  // back at T + 400 s: 1.5 s
  auto third = checkIn();
  third->scheduleStyleCheckIn(PortfolioStyle::fresh, false);
  EXPECT_EQ(armedDelay(), 1500);

  onTop = false;  // a sheet covers the page: asked again in 20 s, still not done
  timers->fireAll();
  EXPECT_EQ(armedDelay(), 20000);
  EXPECT_FALSE(PortfolioStyleStore::checkInDone());
  onTop = true;
  timers->fireAll();
  EXPECT_TRUE(test::pumpUntil([&] { return opened == 1; }, 10000));
  EXPECT_TRUE(PortfolioStyleStore::checkInDone());
  // Done for the device: a later visit arms nothing.
  const std::size_t started = timers->delays.size();
  checkIn()->scheduleStyleCheckIn(PortfolioStyle::fresh, true);
  EXPECT_EQ(timers->delays.size(), started);

  EXPECT_EQ(PortfolioStyleCheckIn::delayFrom(DateTime{t0}, DateTime{t0 + 179'000'000}).count(),
            1500);
}

}  // namespace
}  // namespace veltaro
