/*
 * Checks how the theme mode is read, applied, announced and stored, with an in-memory store in
 * place of the platform's secure storage. A mode set on the notifier changes the provider state
 * and the global palette, then goes to the store, whose answer comes on a later main-loop turn.
 * Palette, platform brightness and log sink are global, so tests that change the last two put them
 * back.
 */
#include "app/core/notifiers/theme_notifier.h"

#include <gtest/gtest.h>

#include "app/core/platform/platform_settings.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

class FakeSecureStorage : public SecureStorage {
 public:
  // Holds a single value: the key passed to read and write is ignored.
  std::optional<std::string> stored;
  bool failReads = false;
  bool failWrites = false;
  void read(const std::string&,
            std::function<void(Outcome<std::optional<std::string>>)> done) override {
    // Value and failure flag are copied at the time of the call, so later changes to the fields do
    // not affect this answer.
    auto v = stored;
    bool fail = failReads;
    postToMainLoop([done, v, fail] {
      done(fail ? Outcome<std::optional<std::string>>::failure(std::make_exception_ptr(
                      PlatformChannelException("unavailable", "no keyring")))
                : Outcome<std::optional<std::string>>::success(v));
    });
  }
  void write(const std::string&, const std::string& value,
             std::function<void(Outcome<void>)> done) override {
    // A failing write leaves the old value in place. A successful one is visible at once, before
    // its callback runs.
    if (!failWrites) stored = value;
    bool fail = failWrites;
    postToMainLoop([done, fail] {
      done(fail ? Outcome<void>::failure(std::make_exception_ptr(
                      PlatformChannelException("unavailable", "no keyring")))
                : Outcome<void>::success());
    });
  }
};

class CaptureSink : public LogSink {
 public:
  // Keeps the error texts alone; the other levels are dropped so a test can compare the whole
  // list.
  std::vector<std::string> errors;
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string& t, const std::optional<std::string>&,
             const std::optional<std::string>&) override {
    errors.push_back(t);
  }
};

// Runs one load to its end. The answer is posted, so the loop has to be pumped before mode is
// filled.
ThemeMode load(FakeSecureStorage& storage) {
  std::optional<ThemeMode> mode;
  ThemeNotifier::loadSavedThemeMode(storage, [&](ThemeMode m) { mode = m; });
  EXPECT_TRUE(test::pumpUntil([&] { return mode.has_value(); }));
  return *mode;
}

TEST(ThemeNotifier, StoredTextsMatchExactly) {
  // Matching is case-sensitive: "dark" gives dark, while "Dark", an empty text and a missing value
  // fall back to system.
  const std::vector<std::pair<std::optional<std::string>, ThemeMode>> cases = {
      {"dark", ThemeMode::dark},    {"light", ThemeMode::light}, {"system", ThemeMode::system},
      {"Dark", ThemeMode::system},  {"", ThemeMode::system},     {std::nullopt, ThemeMode::system},
      {"LIGHT", ThemeMode::system},
  };
  for (const auto& [stored, expected] : cases) {
    FakeSecureStorage storage;
    storage.stored = stored;
    EXPECT_EQ(load(storage), expected) << stored.value_or("<none>");
  }
  FakeSecureStorage failing;
  // A read error is treated like a missing value, so start-up gets a usable mode and no exception.
  failing.failReads = true;
  EXPECT_EQ(load(failing), ThemeMode::system);
}

TEST(ThemeNotifier, SetModeSwitchesThePaletteAndNotifiesOnlyOnChange) {
  auto storage = std::make_shared<FakeSecureStorage>();
  ProviderContainer container({themeProvider.overrideWith(
      [storage] { return std::make_unique<ThemeNotifier>(storage, ThemeMode::light); })});
  int notified = 0;
  auto sub = container.listen(themeProvider, [&](ThemeMode) { ++notified; });
  EXPECT_FALSE(AppColors::isDark());

  bool done = false;
  container.notifier(themeProvider).setThemeMode(ThemeMode::dark, [&] { done = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  EXPECT_EQ(container.read(themeProvider), ThemeMode::dark);
  EXPECT_TRUE(AppColors::isDark());
  EXPECT_EQ(storage->stored, "dark");
  // Light to dark is the single notification; subscribing did not call the listener.
  EXPECT_EQ(notified, 1);

  // Reset before every new operation, because a flag left true would end the wait at once.
  done = false;
  container.notifier(themeProvider).setThemeMode(ThemeMode::dark, [&] { done = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  EXPECT_EQ(notified, 1);  // unchanged: no notification

  done = false;
  // The store holds "dark" by now, so init reads back the current mode, and the count still rises
  // from 1 to 2.
  container.notifier(themeProvider).init([&] { done = true; });  // init always notifies
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  EXPECT_EQ(notified, 2);
}

TEST(ThemeNotifier, AFailedWriteStillAppliesForThisRunAndIsLogged) {
  auto storage = std::make_shared<FakeSecureStorage>();
  storage->failWrites = true;
  // Starts with a value that differs from the one being set, so a write that wrongly went through
  // would show.
  storage->stored = "light";
  ProviderContainer container({themeProvider.overrideWith(
      [storage] { return std::make_unique<ThemeNotifier>(storage, ThemeMode::light); })});
  auto watched = container.listen(themeProvider, [](ThemeMode) {});  // as the root view does
  auto sink = std::make_shared<CaptureSink>();
  AppLogger::setSinkForTesting(sink);
  bool done = false;
  container.notifier(themeProvider).setThemeMode(ThemeMode::dark, [&] { done = true; });
  ASSERT_TRUE(test::pumpUntil([&] { return done; }));
  // The logger keeps its sink globally, so the capturing one is removed before the checks.
  AppLogger::setSinkForTesting(nullptr);
  // The running app and the store now disagree on purpose: dark in memory, "light" stored.
  EXPECT_EQ(container.read(themeProvider), ThemeMode::dark);
  EXPECT_EQ(storage->stored, "light");
  EXPECT_EQ(sink->errors,
            (std::vector<std::string>{
                "AppLogger: Theme preference write failed; applying for this session"}));
}

TEST(ThemeNotifier, PlatformBrightnessMattersOnlyInSystemMode) {
  auto storage = std::make_shared<FakeSecureStorage>();
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light}) {
    // Brightness is global, so each pass starts again from light; otherwise the second would begin
    // with the dark setting of the first.
    PlatformSettings::update(false, 1.0);
    ProviderContainer container({themeProvider.overrideWith(
        [storage, mode] { return std::make_unique<ThemeNotifier>(storage, mode); })});
    int notified = 0;
    auto sub = container.listen(themeProvider, [&](ThemeMode) { ++notified; });
    PlatformSettings::update(true, 1.0);
    // The notifier is told explicitly to look at the new brightness. In system mode it turns dark
    // and notifies once, in light mode it does neither.
    container.notifier(themeProvider).syncWithPlatformBrightness();
    EXPECT_EQ(notified, mode == ThemeMode::system ? 1 : 0);
    EXPECT_EQ(AppColors::isDark(), mode == ThemeMode::system);
  }
  // Puts the global brightness back for the tests that run after this one.
  PlatformSettings::update(false, 1.0);
}

}  // namespace
}  // namespace veltaro
