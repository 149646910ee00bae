/*
 * Checks by direct calls, with no channel, how a theme setting and name decide dark mode and how a
 * font resolution becomes a text scale.
 */
#include "veltaro/plugins/gtk_integration_plugin.h"

#include <gtest/gtest.h>

namespace {

TEST(GtkIntegration, DarkPreferenceFromSettingAndThemeName) {
  EXPECT_TRUE(veltaro_gtk_integration_is_dark("Adwaita", TRUE));
  EXPECT_TRUE(veltaro_gtk_integration_is_dark("Adwaita-dark", FALSE));
  EXPECT_TRUE(veltaro_gtk_integration_is_dark("Yaru-Dark", FALSE));
  EXPECT_FALSE(veltaro_gtk_integration_is_dark("Adwaita", FALSE));
  // Holds "Dark" but not as a suffix, so a plain substring search would fail here.
  EXPECT_FALSE(veltaro_gtk_integration_is_dark("Darkly-light", FALSE));
  EXPECT_FALSE(veltaro_gtk_integration_is_dark(nullptr, FALSE));
}

TEST(GtkIntegration, TextScaleFromFontResolution) {
  EXPECT_DOUBLE_EQ(veltaro_gtk_integration_text_scale(96 * 1024), 1.0);
  // 144 * 1024 divided by the 96 * 1024 baseline gives 1.5.
  EXPECT_DOUBLE_EQ(veltaro_gtk_integration_text_scale(144 * 1024), 1.5);
  EXPECT_DOUBLE_EQ(veltaro_gtk_integration_text_scale(0), 1.0);
  EXPECT_DOUBLE_EQ(veltaro_gtk_integration_text_scale(-1), 1.0);
}

}  // namespace
