#include "app/core/ui/style_registry.h"

#include <gdkmm/screen.h>
#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <functional>
#include <unordered_map>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_theme.h"

namespace veltaro::ui {

namespace {
// Rules are loaded in chunks: a full chunk never changes again, so adding a look reparses
// only the last chunk, not the whole sheet.
constexpr std::size_t kChunkSize = 128;
// Generated looks sit above the base sheet, which sits above the toolkit's theme.
constexpr guint kBasePriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION;
constexpr guint kRulesPriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1;

// Past this many looks (colours worked out from values make many), the table starts again.
constexpr std::size_t kMaxTextClasses = 4096;
}  // namespace

struct StyleRegistry::Impl {
  // A text style's class is looked up by the style itself: every text a build makes asks for one,
  // and writing out its CSS to find the class costs more than the label's other setup.
  struct TextStyleHash {
    std::size_t operator()(const TextStyle& s) const {
      std::size_t h = s.family ? std::hash<std::string>()(*s.family) : 1;
      auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
      auto real = [&mix](const std::optional<double>& v) { mix(v ? std::hash<double>()(*v) : 2); };
      real(s.size);
      mix(s.weight ? static_cast<std::size_t>(*s.weight) : 3);
      mix(s.italic ? 5 : 7);
      mix(s.color ? std::hash<std::uint32_t>()(s.color->rgb) ^ std::hash<double>()(s.color->alpha)
                  : 11);
      real(s.height);
      real(s.letterSpacing);
      mix(s.tabularFigures ? 13 : 17);
      return h;
    }
  };
  bool installed = false;
  Glib::RefPtr<Gtk::CssProvider> base;
  std::vector<Glib::RefPtr<Gtk::CssProvider>> chunks;
  std::size_t loadedRules = 0;
  std::unordered_map<TextStyle, std::string, TextStyleHash> textClasses;
};

StyleRegistry& StyleRegistry::instance() {
  static StyleRegistry* registry = new StyleRegistry();
  return *registry;
}

StyleRegistry::StyleRegistry() : impl_(new Impl()) {
  isDark_ = AppColors::isDark();
  baseCss_ = baseCss(AppTheme::forMode(isDark_), AppColors::current());
}

void StyleRegistry::ensureInstalled() {
  if (impl_->installed) return;
  auto screen = Gdk::Screen::get_default();
  if (!screen) return;  // no display: classes are still interned, nothing is drawn
  impl_->installed = true;
  impl_->base = Gtk::CssProvider::create();
  Gtk::StyleContext::add_provider_for_screen(screen, impl_->base, kBasePriority);
  loadBase();
}

void StyleRegistry::loadBase() {
  if (!impl_->base) return;
  try {
    impl_->base->load_from_data(baseCss_);
  } catch (const Glib::Error& e) {
    g_warning("style: base sheet rejected: %s", e.what().c_str());
  }
}

void StyleRegistry::scheduleFlush() {
  if (flushScheduled_) return;
  flushScheduled_ = true;
  // Before layout and drawing, which run at redraw priority.
  Glib::signal_idle().connect_once([this] { flush(); }, G_PRIORITY_HIGH_IDLE);
}

void StyleRegistry::flush() {
  flushScheduled_ = false;
  ensureInstalled();
  if (!impl_->installed) return;
  const auto& rules = sheet_.rules();
  if (impl_->loadedRules == rules.size()) return;
  auto screen = Gdk::Screen::get_default();
  std::size_t firstDirty = impl_->loadedRules / kChunkSize;
  std::size_t lastChunk = (rules.size() - 1) / kChunkSize;
  for (std::size_t c = firstDirty; c <= lastChunk; ++c) {
    if (c >= impl_->chunks.size()) {
      impl_->chunks.push_back(Gtk::CssProvider::create());
      Gtk::StyleContext::add_provider_for_screen(screen, impl_->chunks.back(), kRulesPriority);
    }
    try {
      impl_->chunks[c]->load_from_data(sheet_.cssText(c * kChunkSize, (c + 1) * kChunkSize));
    } catch (const Glib::Error& e) {
      g_warning("style: generated rules rejected: %s", e.what().c_str());
    }
  }
  impl_->loadedRules = rules.size();
}

std::string StyleRegistry::classFor(const BoxStyle& style) {
  std::size_t before = sheet_.rules().size();
  std::string name = sheet_.classFor(style);
  if (sheet_.rules().size() != before) scheduleFlush();
  return name;
}

std::string StyleRegistry::classFor(const InteractiveStyle& style) {
  std::size_t before = sheet_.rules().size();
  std::string name = sheet_.classFor(style);
  if (sheet_.rules().size() != before) scheduleFlush();
  return name;
}

std::string StyleRegistry::classFor(const TextStyle& style) {
  auto& known = impl_->textClasses;
  if (auto it = known.find(style); it != known.end()) return it->second;
  std::size_t before = sheet_.rules().size();
  std::string name = sheet_.classFor(style);
  if (sheet_.rules().size() != before) scheduleFlush();
  if (known.size() >= kMaxTextClasses) known.clear();
  known.emplace(style, name);
  return name;
}

std::string StyleRegistry::classForCss(const std::string& declarations) {
  std::size_t before = sheet_.rules().size();
  std::string name = sheet_.intern(declarations);
  if (sheet_.rules().size() != before) scheduleFlush();
  return name;
}

Gtk::Widget* StyleRegistry::apply(Gtk::Widget* widget, const BoxStyle& style) {
  widget->get_style_context()->add_class(classFor(style));
  return widget;
}

Gtk::Widget* StyleRegistry::apply(Gtk::Widget* widget, const InteractiveStyle& style) {
  widget->get_style_context()->add_class(classFor(style));
  return widget;
}

Gtk::Widget* StyleRegistry::apply(Gtk::Widget* widget, const TextStyle& style) {
  widget->get_style_context()->add_class(classFor(style));
  return widget;
}

void StyleRegistry::applyThemeMode(bool isDark) {
  AppColors::updateForTheme(isDark);
  isDark_ = isDark;
  baseCss_ = baseCss(AppTheme::forMode(isDark), AppColors::current());
  ensureInstalled();
  loadBase();
  themeChanged_.emit();
}

bool StyleRegistry::ensureThemeMode(bool isDark) {
  if (isDark_ == isDark && AppColors::isDark() == isDark && !baseCss_.empty()) return false;
  applyThemeMode(isDark);
  return true;
}

}  // namespace veltaro::ui
