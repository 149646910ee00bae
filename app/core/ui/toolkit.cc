/*
 * Registers fonts, guards scroll indicators, then sets the theme mode, flushing the styles itself
 * only when ensureThemeMode returns false.
 */
#include "app/core/ui/toolkit.h"

#include "app/core/ui/assets.h"
#include "app/core/ui/scroll_indicator_guard.h"
#include "app/core/ui/style_registry.h"

namespace veltaro::ui {

void initialize(bool isDark) {
  registerAppFonts();
  guardScrollIndicators();
  StyleRegistry& styles = StyleRegistry::instance();
  if (!styles.ensureThemeMode(isDark)) styles.flush();
}

}  // namespace veltaro::ui
