/*
 * Keeps the theme preference and text scale in one process-wide record and tells a single listener
 * when either changes. The plug-in's first answer and its later calls both pass through apply and
 * then update, which stores and notifies. The app's messenger has to be set before start, or no
 * handler is registered and the query fails.
 */
#include "app/core/platform/platform_settings.h"

#include "app/core/platform/http/reply_fields.h"
#include "app/core/platform/platform_channel.h"

namespace veltaro {

namespace {

struct Settings {
  bool dark = false;
  double textScale = 1.0;
  std::function<void()> listener;
};

Settings& settings() {
  static Settings s;
  return s;
}

void apply(const nlohmann::json& v) {
  if (!v.is_object()) return;
  // A missing field or one of the wrong kind keeps its current value: {"darkTheme": true} at a
  // scale of 1.25 gives update(true, 1.25).
  const bool dark = reply_fields::flagOr(v, "darkTheme", settings().dark);
  double scale = settings().textScale;
  if (auto it = v.find("textScaleFactor"); it != v.end() && it->is_number()) {
    scale = it->get<double>();
  }
  PlatformSettings::update(dark, scale);
}

}  // namespace

bool PlatformSettings::isDark() {
  return settings().dark;
}
double PlatformSettings::textScaleFactor() {
  return settings().textScale;
}

void PlatformSettings::update(bool isDark, double textScaleFactor) {
  // Compared before the values are overwritten; the listener runs after both are stored, so it
  // reads the new pair.
  const bool changed = isDark != settings().dark || textScaleFactor != settings().textScale;
  settings().dark = isDark;
  settings().textScale = textScaleFactor;
  if (changed && settings().listener) settings().listener();
}

void PlatformSettings::onChanged(std::function<void()> listener) {
  settings().listener = std::move(listener);
}

void PlatformSettings::start(std::function<void()> done) {
  MethodChannel channel("veltaro/gtk");
  // Registered before the query, so a change reported while the answer is pending is not missed.
  channel.setMethodCallHandler([](const std::string& method, const nlohmann::json& args) {
    if (method == "settingsChanged") apply(args);
    return nlohmann::json(nullptr);
  });
  channel.invoke("getSettings", nlohmann::json::object(),
                 [done = std::move(done)](Outcome<nlohmann::json> r) {
                   if (r.ok()) apply(r.value());
                   if (done) done();
                 });
}

}  // namespace veltaro
