// The desktop's look preferences as the GTK integration plug-in reports them ("veltaro/gtk"):
// whether the user prefers a dark theme and the text scale.
#pragma once

#include <functional>

namespace veltaro {

class PlatformSettings {
 public:
  // Whether the platform's current brightness is dark (false until known).
  static bool isDark();
  static double textScaleFactor();
  // Asks the plug-in once and follows its "settingsChanged" calls from then on; `done` runs on
  // the main loop when the first answer (or failure) is in.
  static void start(std::function<void()> done = {});
  // Called after every change of the settings (on the main loop). One listener: the root view.
  static void onChanged(std::function<void()> listener);
  // Sets the values as if the plug-in had reported them (tests, and the handler).
  static void update(bool isDark, double textScaleFactor);
};

}  // namespace veltaro
