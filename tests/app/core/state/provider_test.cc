#include "app/core/state/provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

// Counts builds and disposals per provider name.
struct Log {
  std::vector<std::string> events;
  int count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
};
Log* gLog = nullptr;

const Provider<int> baseProvider("baseProvider", [](Ref& ref) {
  gLog->events.push_back("build base");
  ref.onDispose([] { gLog->events.push_back("dispose base"); });
  return 10;
});

const Provider<int> doubledProvider("doubledProvider", [](Ref& ref) {
  gLog->events.push_back("build doubled");
  ref.onDispose([] { gLog->events.push_back("dispose doubled"); });
  return ref.watch(baseProvider) * 2;
});

class CounterNotifier : public Notifier<int> {
 public:
  int build() override {
    gLog->events.push_back("build counter");
    ref().onDispose([] { gLog->events.push_back("dispose counter"); });
    return 0;
  }
  void increment() { setState(state() + 1); }
  void set(int v) { setState(v); }
  using NotifierBase::lifetime;
};

const NotifierProvider<CounterNotifier> counterProvider("counterProvider");
const NotifierProvider<CounterNotifier> autoCounterProvider("autoCounterProvider",
                                                            {.autoDispose = true});

const Provider<std::string> labelProvider("labelProvider", [](Ref& ref) {
  gLog->events.push_back("build label");
  return "count " + std::to_string(ref.watch(counterProvider));
});

const ProviderFamily<std::string, std::string> greetingProvider("greetingProvider",
                                                                [](Ref&, const std::string& who) {
                                                                  gLog->events.push_back(
                                                                      "build greeting " + who);
                                                                  return "hello " + who;
                                                                });

class SymbolNotifier : public Notifier<std::string> {
 public:
  explicit SymbolNotifier(std::string symbol) : symbol_(std::move(symbol)) {}
  std::string build() override { return "loading " + symbol_; }

 private:
  std::string symbol_;
};

const NotifierProviderFamily<SymbolNotifier, std::string> symbolProvider("symbolProvider",
                                                                         {.autoDispose = true});

class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  Log log;
};

TEST_F(ProviderTest, NamesEqualTheirVariables) {
  EXPECT_EQ(baseProvider.name(), "baseProvider");
  EXPECT_EQ(counterProvider.name(), "counterProvider");
  EXPECT_EQ(symbolProvider("NABIL").name(), "symbolProvider");
  // The text form: a family member names its argument.
  EXPECT_EQ(baseProvider.describe(), "baseProvider");
  EXPECT_EQ(symbolProvider("NABIL").describe(), "symbolProvider(NABIL)");
}

TEST_F(ProviderTest, CreatedOnFirstReadOnceAndDisposedWithTheContainerDependentsFirst) {
  {
    ProviderContainer container;
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(container.exists(doubledProvider));
    EXPECT_EQ(container.read(doubledProvider), 20);
    EXPECT_EQ(container.read(doubledProvider), 20);
    EXPECT_EQ(container.read(baseProvider), 10);
    EXPECT_TRUE(container.exists(baseProvider));
    EXPECT_EQ(log.events, (std::vector<std::string>{"build doubled", "build base"}));
  }
  EXPECT_EQ(log.events, (std::vector<std::string>{"build doubled", "build base", "dispose doubled",
                                                  "dispose base"}));
}

TEST_F(ProviderTest, InvalidateRebuildsTheProviderAndItsWatchers) {
  ProviderContainer container;
  std::vector<int> heard;
  ProviderSubscription sub = container.listen(doubledProvider, [&](int v) { heard.push_back(v); });
  log.events.clear();
  container.invalidate(baseProvider);
  // The listened-to watcher is rebuilt at once; it came out the same (20), so its listener
  // hears nothing.
  EXPECT_EQ(log.events, (std::vector<std::string>{"dispose base", "dispose doubled",
                                                  "build doubled", "build base"}));
  EXPECT_TRUE(heard.empty());

  // Unobserved providers rebuild lazily on the next read.
  sub.close();
  log.events.clear();
  container.invalidate(baseProvider);
  EXPECT_EQ(log.count("build base"), 0);
  EXPECT_EQ(container.read(baseProvider), 10);
  EXPECT_EQ(log.count("build base"), 1);
}

TEST_F(ProviderTest, NotifierStateNotifiesOnlyOnChangeAndWatchersFollow) {
  ProviderContainer container;
  std::vector<std::string> labels;
  auto sub = container.listen(
      labelProvider, [&](const std::string& s) { labels.push_back(s); },
      /*fireImmediately=*/true);
  auto& counter = container.notifier(counterProvider);
  counter.increment();
  counter.set(1);  // unchanged: no notification
  counter.increment();
  EXPECT_EQ(labels, (std::vector<std::string>{"count 0", "count 1", "count 2"}));
  EXPECT_EQ(container.read(counterProvider), 2);
}

// A listener keeps what it captured from one change to the next (it is not a fresh copy per
// change), also when it closes its own subscription while it runs.
TEST_F(ProviderTest, AListenerKeepsItsOwnStateAcrossChanges) {
  ProviderContainer container;
  std::vector<int> seen;
  auto sub = container.listen(counterProvider, [&, previous = -1](int v) mutable {
    seen.push_back(previous);
    previous = v;
  });
  auto& counter = container.notifier(counterProvider);
  counter.increment();
  counter.increment();
  counter.increment();
  EXPECT_EQ(seen, (std::vector<int>{-1, 1, 2}));

  ProviderSubscription self;
  int calls = 0;
  self = container.listen(counterProvider, [&, n = 0](int) mutable {
    ++n;
    calls = n;
    self.close();
    EXPECT_EQ(n, 1);
  });
  counter.increment();
  counter.increment();
  EXPECT_EQ(calls, 1);
}

TEST_F(ProviderTest, InvalidatedNotifierIsANewObjectAndTheOldOneWritesNothing) {
  ProviderContainer container;
  CounterNotifier& first = container.notifier(counterProvider);
  first.increment();
  LifetimeToken firstLife = first.lifetime();
  container.invalidate(counterProvider);
  EXPECT_FALSE(firstLife.alive());
  EXPECT_EQ(container.read(counterProvider), 0);
  EXPECT_EQ(log.count("dispose counter"), 1);
  EXPECT_EQ(log.count("build counter"), 2);
}

TEST_F(ProviderTest, FamilyMembersAreKeyedByArgument) {
  ProviderContainer container;
  EXPECT_EQ(&greetingProvider("a"), &greetingProvider("a"));
  EXPECT_NE(&greetingProvider("a"), &greetingProvider("b"));
  EXPECT_EQ(container.read(greetingProvider("a")), "hello a");
  EXPECT_EQ(container.read(greetingProvider("b")), "hello b");
  EXPECT_EQ(container.read(greetingProvider("a")), "hello a");
  EXPECT_EQ(log.count("build greeting a"), 1);

  container.invalidate(greetingProvider);
  EXPECT_FALSE(container.exists(greetingProvider("a")));
  EXPECT_FALSE(container.exists(greetingProvider("b")));
  EXPECT_EQ(container.read(greetingProvider("b")), "hello b");
  EXPECT_EQ(log.count("build greeting b"), 2);
}

class FakeCounter : public CounterNotifier {
 public:
  int build() override { return 42; }
};

TEST_F(ProviderTest, OverridesReplaceCreationInTheirContainerOnly) {
  ProviderContainer overridden({
      baseProvider.overrideWithValue(5),
      counterProvider.overrideWith([] { return std::make_unique<FakeCounter>(); }),
      greetingProvider.overrideWith([](Ref&, const std::string& who) { return "hi " + who; }),
      symbolProvider.overrideWith(
          [](const std::string& s) { return std::make_unique<SymbolNotifier>("fake " + s); }),
  });
  EXPECT_EQ(overridden.read(doubledProvider), 10);  // watchers see the override
  EXPECT_EQ(overridden.read(counterProvider), 42);
  EXPECT_EQ(overridden.read(labelProvider), "count 42");
  EXPECT_EQ(overridden.read(greetingProvider("x")), "hi x");
  EXPECT_EQ(overridden.read(symbolProvider("NABIL")), "loading fake NABIL");

  ProviderContainer plain;
  EXPECT_EQ(plain.read(doubledProvider), 20);
  EXPECT_EQ(plain.read(symbolProvider("NABIL")), "loading NABIL");
}

TEST_F(ProviderTest, AutoDisposeDropsAProviderOnceNothingListensOrWatches) {
  ProviderContainer container;
  auto sub = container.listen(autoCounterProvider, [](int) {});
  container.notifier(autoCounterProvider).increment();
  LifetimeToken life = container.notifier(autoCounterProvider).lifetime();
  test::pumpUntil([] { return false; }, 20);
  EXPECT_TRUE(container.exists(autoCounterProvider));  // still listened to

  sub.close();
  EXPECT_TRUE(test::pumpUntil([&] { return !container.exists(autoCounterProvider); }));
  EXPECT_FALSE(life.alive());
  EXPECT_EQ(log.count("dispose counter"), 1);
  // Read again: a fresh state.
  EXPECT_EQ(container.read(autoCounterProvider), 0);

  // A plain read with nobody listening does not keep it either.
  EXPECT_TRUE(test::pumpUntil([&] { return !container.exists(autoCounterProvider); }));
}

const Provider<int> watchesAutoProvider("watchesAutoProvider",
                                        [](Ref& ref) { return ref.watch(autoCounterProvider); });

TEST_F(ProviderTest, AutoDisposeProviderWatchedByAnotherStaysAlive) {
  ProviderContainer container;
  EXPECT_EQ(container.read(watchesAutoProvider), 0);
  test::pumpUntil([] { return false; }, 20);
  EXPECT_TRUE(container.exists(autoCounterProvider));
  container.invalidate(watchesAutoProvider);  // the watcher lets go
  EXPECT_TRUE(test::pumpUntil([&] { return !container.exists(autoCounterProvider); }));
}

const Provider<int> tripledAutoProvider("tripledAutoProvider", [](Ref& ref) {
  gLog->events.push_back("build tripled");
  return ref.watch(autoCounterProvider) * 3;
});

// A region out of sight only marks itself stale: the first change builds the value once to see
// that it changed, later ones build nothing until it is read, what it watches stays alive (the
// stream behind it keeps its state), and after a read it hears the next change.
TEST_F(ProviderTest, AStaleListenerBuildsNothingAndKeepsWhatTheValueWatched) {
  ProviderContainer container;
  int stale = 0;
  auto sub = container.listenStale(tripledAutoProvider, [&] { ++stale; });
  EXPECT_EQ(log.count("build tripled"), 1);
  auto& counter = container.notifier(autoCounterProvider);
  LifetimeToken life = counter.lifetime();
  counter.increment();
  counter.increment();
  counter.increment();
  EXPECT_EQ(stale, 1);  // stale after the first change, and no news until read again
  EXPECT_EQ(log.count("build tripled"), 2);
  test::pumpUntil([] { return false; }, 20);
  EXPECT_TRUE(life.alive());
  EXPECT_EQ(container.read(autoCounterProvider), 3);

  EXPECT_EQ(container.read(tripledAutoProvider), 9);
  EXPECT_EQ(log.count("build tripled"), 3);
  counter.increment();
  EXPECT_EQ(stale, 2);

  // Nobody listening to the stale value: what it watched goes too.
  sub.close();
  EXPECT_TRUE(test::pumpUntil([&] { return !container.exists(autoCounterProvider); }));
  EXPECT_FALSE(life.alive());
}

// counter -> capped (at most 5) -> size ("big" from 3 on): a derived value tells its watchers
// only when it came out different, so a chain stops at its first unchanged link.
const Provider<int> cappedProvider("cappedProvider", [](Ref& ref) {
  gLog->events.push_back("build capped");
  return std::min(ref.watch(counterProvider), 5);
});
const Provider<std::string> sizeProvider("sizeProvider", [](Ref& ref) {
  gLog->events.push_back("build size");
  return ref.watch(cappedProvider) >= 3 ? std::string("big") : std::string("small");
});

TEST_F(ProviderTest, ADerivedValueTellsItsWatchersOnlyWhenItChanged) {
  struct Case {
    int from, to;
    bool cappedTold, sizeTold, sizeBuilt;
  };
  const Case cases[] = {
      {0, 1, true, false, true},    // capped 0 -> 1, size stays "small"
      {2, 3, true, true, true},     // both change
      {6, 7, false, false, false},  // capped stays 5: size is not even built again
      {7, 2, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    ProviderContainer container;
    container.notifier(counterProvider).set(c.from);
    int cappedTold = 0, sizeTold = 0, sizeStale = 0;
    auto a = container.listen(cappedProvider, [&](int) { ++cappedTold; });
    auto b = container.listen(sizeProvider, [&](const std::string&) { ++sizeTold; });
    // How a screen region watches: it only marks itself for a later read.
    auto d = container.listenStale(sizeProvider, [&] { ++sizeStale; });
    const int sizeBuilds = log.count("build size");
    container.notifier(counterProvider).set(c.to);
    EXPECT_EQ(cappedTold, c.cappedTold ? 1 : 0);
    EXPECT_EQ(sizeTold, c.sizeTold ? 1 : 0);
    EXPECT_EQ(sizeStale, c.sizeTold ? 1 : 0);
    EXPECT_EQ(log.count("build size") - sizeBuilds, c.sizeBuilt ? 1 : 0);
    EXPECT_EQ(container.read(cappedProvider), std::min(c.to, 5));
  }
}

// A type without == says so at its provider: it tells its watchers on every change.
struct Opaque {
  int n;
};
const Provider<Opaque, Notify::always> opaqueProvider("opaqueProvider", [](Ref& ref) {
  return Opaque{std::min(ref.watch(counterProvider), 0)};
});

TEST_F(ProviderTest, AnAlwaysNotifyingValueTellsItsWatchersOnEveryChange) {
  ProviderContainer container;
  int told = 0;
  auto sub = container.listen(opaqueProvider, [&](const Opaque&) { ++told; });
  container.notifier(counterProvider).set(1);
  container.notifier(counterProvider).set(2);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(container.read(opaqueProvider).n, 0);
}

TEST_F(ProviderTest, SubscriptionOutlivingItsContainerClosesQuietly) {
  ProviderSubscription sub;
  {
    ProviderContainer container;
    sub = container.listen(counterProvider, [](int) {});
  }
  sub.close();  // must not touch the gone container
}

const Provider<int> selfProvider("selfProvider", [](Ref& ref) { return ref.watch(selfProvider); });

TEST_F(ProviderTest, ACycleIsReportedNotOverflowed) {
  ProviderContainer container;
  EXPECT_THROW(container.read(selfProvider), std::logic_error);
}

}  // namespace
}  // namespace veltaro
