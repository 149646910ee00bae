// The user's colour scheme (dark, light or following the system), kept in secure storage under
// "themeMode"; switching it switches the shared palette before anyone rebuilds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/platform/secure_storage.h"
#include "app/core/state/provider.h"

namespace veltaro {

enum class ThemeMode { system, light, dark };

// "dark", "light" or "system".
const char* themeModeName(ThemeMode mode);

class ThemeNotifier : public Notifier<ThemeMode> {
 public:
  explicit ThemeNotifier(std::shared_ptr<SecureStorage> storage,
                         ThemeMode startMode = ThemeMode::system);

  // The stored mode: "dark" and "light" exactly, anything else (or a failed read) system.
  static void loadSavedThemeMode(SecureStorage& storage, std::function<void(ThemeMode)> done);
  // Switches the palette to the mode's effective darkness.
  static void applyAppColors(ThemeMode mode);
  // Dark for dark, light for light, the platform's brightness for system.
  static bool isEffectivelyDark(ThemeMode mode);

  ThemeMode build() override;
  // Re-reads the stored mode and applies it, notifying even when it did not change.
  void init(std::function<void()> done = {});
  // Stores and applies a mode the user chose; a failed write still applies it for this run.
  void setThemeMode(ThemeMode mode, std::function<void()> done = {});
  // The platform's brightness changed: in system mode, switch the palette and notify.
  void syncWithPlatformBrightness();

 private:
  void apply(ThemeMode mode, bool forceNotify);

  std::shared_ptr<SecureStorage> storage_;
  ThemeMode startMode_;
};

extern const NotifierProvider<ThemeNotifier> themeProvider;

}  // namespace veltaro
