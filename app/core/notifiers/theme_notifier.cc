#include "app/core/notifiers/theme_notifier.h"

#include "app/core/platform/platform_settings.h"
#include "app/core/services/app_logger.h"
#include "app/core/theme/app_colors.h"

namespace veltaro {

namespace {
constexpr const char* kThemeModeKey = "themeMode";
}  // namespace

const char* themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::dark:
      return "dark";
    case ThemeMode::light:
      return "light";
    case ThemeMode::system:
      break;
  }
  return "system";
}

ThemeNotifier::ThemeNotifier(std::shared_ptr<SecureStorage> storage, ThemeMode startMode)
    : storage_(std::move(storage)), startMode_(startMode) {}

void ThemeNotifier::loadSavedThemeMode(SecureStorage& storage,
                                       std::function<void(ThemeMode)> done) {
  storage.read(kThemeModeKey, [done = std::move(done)](Outcome<std::optional<std::string>> r) {
    if (!r.ok()) {
      AppLogger::e("Theme preference read failed; using system theme", r.error(),
                   currentStackTrace());
      done(ThemeMode::system);
      return;
    }
    const std::optional<std::string>& v = r.value();
    if (v == "dark") {
      done(ThemeMode::dark);
    } else if (v == "light") {
      done(ThemeMode::light);
    } else {
      done(ThemeMode::system);
    }
  });
}

bool ThemeNotifier::isEffectivelyDark(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::dark:
      return true;
    case ThemeMode::light:
      return false;
    case ThemeMode::system:
      break;
  }
  return PlatformSettings::isDark();
}

void ThemeNotifier::applyAppColors(ThemeMode mode) {
  AppColors::updateForTheme(isEffectivelyDark(mode));
}

ThemeMode ThemeNotifier::build() {
  applyAppColors(startMode_);
  return startMode_;
}

void ThemeNotifier::init(std::function<void()> done) {
  loadSavedThemeMode(*storage_, [this, alive = lifetime(), done = std::move(done)](ThemeMode m) {
    if (alive.alive()) apply(m, /*forceNotify=*/true);
    if (done) done();
  });
}

void ThemeNotifier::setThemeMode(ThemeMode mode, std::function<void()> done) {
  storage_->write(kThemeModeKey, themeModeName(mode),
                  [this, alive = lifetime(), mode, done = std::move(done)](Outcome<void> r) {
                    if (!r.ok()) {
                      AppLogger::e("Theme preference write failed; applying for this session",
                                   r.error(), currentStackTrace());
                    }
                    if (alive.alive()) apply(mode, /*forceNotify=*/false);
                    if (done) done();
                  });
}

void ThemeNotifier::syncWithPlatformBrightness() {
  if (!mounted() || state() != ThemeMode::system) return;
  applyAppColors(ThemeMode::system);
  notifyListeners();
}

void ThemeNotifier::apply(ThemeMode mode, bool forceNotify) {
  const ThemeMode previous = state();
  applyAppColors(mode);
  setState(mode);
  if (forceNotify && mode == previous) notifyListeners();
}

// By default the mode starts at system; start-up overrides it with the stored mode.
const NotifierProvider<ThemeNotifier> themeProvider("themeProvider", {.autoDispose = true}, [] {
  return std::make_unique<ThemeNotifier>(std::make_shared<SecureStorage>());
});

}  // namespace veltaro
