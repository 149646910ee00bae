#include "app/core/ui/style_registry.h"

#include <gdkmm/screen.h>
#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_theme.h"
#include "app/core/ui/entry_hint.h"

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
// At most this many new looks at once go on their widgets; more load into the screen's sheet.
constexpr std::size_t kOwnRulesAtMost = 16;

bool aWindowIsShown() {
  GList* windows = gtk_window_list_toplevels();
  bool shown = false;
  for (GList* l = windows; l != nullptr && !shown; l = l->next) {
    auto* window = static_cast<GtkWidget*>(l->data);
    shown = gtk_window_get_window_type(GTK_WINDOW(window)) == GTK_WINDOW_TOPLEVEL &&
            gtk_widget_get_mapped(window);
  }
  g_list_free(windows);
  return shown;
}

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
  // Looks whose rule sits on the widgets that use them, by class.
  std::unordered_map<std::string, Glib::RefPtr<Gtk::CssProvider>> ownRules;
  // Widgets given a look whose rule is not placed yet, until the next flush (each held).
  std::vector<std::pair<std::string, GtkStyleContext*>> waiting;

  // A rule as a provider of its own (made once), for the widgets that use it.
  GtkStyleProvider* ownRule(const StyleSheet::Rule& rule) {
    Glib::RefPtr<Gtk::CssProvider>& provider = ownRules[rule.className];
    if (!provider) {
      provider = Gtk::CssProvider::create();
      try {
        provider->load_from_data(rule.css);
      } catch (const Glib::Error& e) {
        g_warning("style: generated rule rejected: %s", e.what().c_str());
      }
    }
    return GTK_STYLE_PROVIDER(provider->gobj());
  }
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
  keepEntryHintsWhileFocused();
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
  const auto& rules = sheet_.rules();
  if (!impl_->installed || impl_->loadedRules == rules.size()) {
    dropWaiting();
    return;
  }
  if (rules.size() - impl_->loadedRules <= kOwnRulesAtMost && aWindowIsShown()) {
    placeOnWidgets(impl_->loadedRules);
    impl_->loadedRules = rules.size();
    return;
  }
  auto screen = Gdk::Screen::get_default();
  // Looks that went on their widgets alone moved the count on without a sheet for their chunk:
  // the first chunk without a sheet loads too (with them), so each chunk has its sheet.
  std::size_t firstDirty = std::min(impl_->loadedRules / kChunkSize, impl_->chunks.size());
  std::size_t lastChunk = (rules.size() - 1) / kChunkSize;
  for (std::size_t c = firstDirty; c <= lastChunk; ++c) {
    // Rules placed on their widgets moved past chunks that were never made: make them too.
    while (c >= impl_->chunks.size()) {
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
  dropWaiting();
}

void StyleRegistry::placeOnWidgets(std::size_t from) {
  const auto& rules = sheet_.rules();
  for (std::size_t i = from; i < rules.size(); ++i) impl_->ownRule(rules[i]);
  auto waiting = std::move(impl_->waiting);
  impl_->waiting.clear();
  for (auto& [cls, ctx] : waiting) {
    if (auto it = impl_->ownRules.find(cls); it != impl_->ownRules.end()) {
      gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(it->second->gobj()), kRulesPriority);
    }
    g_object_unref(ctx);
  }
}

void StyleRegistry::dropWaiting() {
  for (auto& entry : impl_->waiting) g_object_unref(entry.second);
  impl_->waiting.clear();
}

bool StyleRegistry::isOwnRule(const std::string& cls) const {
  return impl_->ownRules.count(cls) != 0;
}

void StyleRegistry::addLook(GtkStyleContext* ctx, const char* cls) {
  gtk_style_context_add_class(ctx, cls);
  bringRule(ctx, cls);
}

void StyleRegistry::bringRule(Gtk::Widget& widget, const std::string& cls) {
  bringRule(gtk_widget_get_style_context(widget.gobj()), cls.c_str());
}

void StyleRegistry::bringRule(GtkStyleContext* ctx, const char* cls) {
  if (auto it = impl_->ownRules.find(cls); it != impl_->ownRules.end()) {
    gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(it->second->gobj()), kRulesPriority);
    return;
  }
  const auto index = sheet_.indexOf(cls);
  if (!index || *index < impl_->loadedRules) return;
  // One of a few looks new while a window is on screen, which go on their widgets (see `flush`):
  // on this widget with its class, so that it is styled with it from the first. Placed later,
  // it would restyle a widget already shown, laid out and drawn without it, and the theme's
  // transitions would then move the widget's size to the new style over a while.
  if (sheet_.rules().size() - impl_->loadedRules <= kOwnRulesAtMost && aWindowIsShown()) {
    gtk_style_context_add_provider(ctx, impl_->ownRule(sheet_.rules()[*index]), kRulesPriority);
    return;
  }
  impl_->waiting.emplace_back(cls, GTK_STYLE_CONTEXT(g_object_ref(ctx)));
}

void StyleRegistry::addLook(Gtk::Widget& widget, const std::string& cls) {
  addLook(gtk_widget_get_style_context(widget.gobj()), cls.c_str());
}

void StyleRegistry::addLookAtOnce(Gtk::Widget& widget, const std::string& cls) {
  const auto index = sheet_.indexOf(cls.c_str());
  if (!index || *index < impl_->loadedRules) {
    addLook(widget, cls);  // placed already (or not a generated look)
    return;
  }
  // Not placed yet: the rule on this widget alone; the next flush places it for the others.
  auto provider = Gtk::CssProvider::create();
  try {
    provider->load_from_data(sheet_.rules()[*index].css);
  } catch (const Glib::Error& e) {
    g_warning("style: generated rule rejected: %s", e.what().c_str());
  }
  GtkStyleContext* ctx = gtk_widget_get_style_context(widget.gobj());
  gtk_style_context_add_class(ctx, cls.c_str());
  gtk_style_context_add_provider(ctx, GTK_STYLE_PROVIDER(provider->gobj()), kRulesPriority);
}

void StyleRegistry::removeLook(GtkStyleContext* ctx, const char* cls) {
  gtk_style_context_remove_class(ctx, cls);
  if (auto it = impl_->ownRules.find(cls); it != impl_->ownRules.end()) {
    gtk_style_context_remove_provider(ctx, GTK_STYLE_PROVIDER(it->second->gobj()));
  }
}

void StyleRegistry::removeLook(Gtk::Widget& widget, const std::string& cls) {
  removeLook(gtk_widget_get_style_context(widget.gobj()), cls.c_str());
}

void StyleRegistry::swapLook(Gtk::Widget& widget, std::string& shown, const std::string& cls) {
  if (cls == shown) return;
  if (!shown.empty()) removeLook(widget, shown);
  addLook(widget, cls);
  shown = cls;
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
  addLook(*widget, classFor(style));
  return widget;
}

Gtk::Widget* StyleRegistry::apply(Gtk::Widget* widget, const InteractiveStyle& style) {
  addLook(*widget, classFor(style));
  return widget;
}

Gtk::Widget* StyleRegistry::apply(Gtk::Widget* widget, const TextStyle& style) {
  addLook(*widget, classFor(style));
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
