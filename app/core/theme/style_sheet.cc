#include "app/core/theme/style_sheet.h"
#include "app/core/utils/plain_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace veltaro {

namespace {

std::string px(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e9) return plainFixed(v, 0) + "px";
  return plainFixed(v, 2) + "px";
}

std::string num(double v) {
  return plainGeneral(v, 3);
}

std::string quoteFamily(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\' || c == ';' || c == '{' || c == '}' || c == '\n') continue;
    out += c;
  }
  return out + "\"";
}

std::string gradientCss(const Gradient& g) {
  std::string out = "linear-gradient(" + num(g.angle) + "deg";
  for (const Color& c : g.colors) out += ", " + c.css();
  if (g.colors.size() == 1) out += ", " + g.colors.front().css();
  return out + ")";
}

// What GTK lays out for one side's padding or border: whole pixels, a width under one pixel
// counting as one and any other as its whole part (a 1.5 px border takes 1).
double laidOutPx(double v) {
  if (v <= 0) return 0;
  return v < 1 ? 1 : std::floor(v);
}

// An overlay over the surface's own fill: a one-colour gradient drawn above background-color.
std::string overlayCss(Color c) {
  return "background-image: linear-gradient(" + c.css() + ", " + c.css() + ");";
}

}  // namespace

std::string installedFamily(const std::string& family) {
  if (family == "SpaceGrotesk") return "Space Grotesk";
  if (family == "Baloo2") return "Baloo 2";
  return family;
}

std::string fontFamilyCss(const std::string& family) {
  if (family == "monospace") return "monospace";
  const std::string installed = installedFamily(family);
  std::string out = quoteFamily(installed);
  if (installed != "Inter") out += ", \"Inter\"";
  return out + ", sans-serif";
}

std::string boxDeclarations(const BoxStyle& s) {
  std::ostringstream out;
  if (s.color) out << "background-color: " << s.color->css() << ";";
  if (s.gradient && !s.gradient->colors.empty()) {
    out << "background-image: " << gradientCss(*s.gradient) << ";";
  }
  if (!s.radius.isZero()) {
    out << "border-radius: " << px(s.radius.topLeft) << " " << px(s.radius.topRight) << " "
        << px(s.radius.bottomRight) << " " << px(s.radius.bottomLeft) << ";";
  }
  if (!s.padding.isZero()) {
    out << "padding: " << px(s.padding.top) << " " << px(s.padding.right) << " "
        << px(s.padding.bottom) << " " << px(s.padding.left) << ";";
  }
  if (s.border) {
    out << "border: " << px(s.border->width) << " solid " << s.border->color.css() << ";";
  }
  if (!s.shadows.empty()) {
    out << "box-shadow: ";
    for (std::size_t i = 0; i < s.shadows.size(); ++i) {
      const Shadow& sh = s.shadows[i];
      if (i > 0) out << ", ";
      out << px(sh.dx) << " " << px(sh.dy) << " " << px(sh.blur) << " " << px(sh.spread) << " "
          << sh.color.css();
    }
    out << ";";
  }
  if (s.opacity) out << "opacity: " << num(*s.opacity) << ";";
  // A least size is the box's outer size, padding and border inside it. GTK counts min-width and
  // min-height inside the padding and border, so those come off on the same axis.
  const double border = s.border ? 2 * laidOutPx(s.border->width) : 0;
  if (s.minWidth) {
    const double inside = laidOutPx(s.padding.left) + laidOutPx(s.padding.right) + border;
    out << "min-width: " << px(std::max(0.0, *s.minWidth - inside)) << ";";
  }
  if (s.minHeight) {
    const double inside = laidOutPx(s.padding.top) + laidOutPx(s.padding.bottom) + border;
    out << "min-height: " << px(std::max(0.0, *s.minHeight - inside)) << ";";
  }
  return out.str();
}

std::string textDeclarations(const TextStyle& s) {
  std::ostringstream out;
  if (s.family) out << "font-family: " << fontFamilyCss(*s.family) << ";";
  if (s.size) out << "font-size: " << px(*s.size) << ";";
  if (s.weight) out << "font-weight: " << *s.weight << ";";
  if (s.italic) out << "font-style: italic;";
  if (s.color) out << "color: " << s.color->css() << ";";
  if (s.letterSpacing) out << "letter-spacing: " << px(*s.letterSpacing) << ";";
  if (s.tabularFigures) out << "font-feature-settings: \"tnum=1\";";
  return out.str();
}

std::string StyleSheet::intern(const std::string& declarations, const std::string& hover,
                               const std::string& active, const std::string& disabled) {
  std::string key = declarations + "|" + hover + "|" + active + "|" + disabled;
  if (auto it = index_.find(key); it != index_.end()) return rules_[it->second].className;
  const std::string name = "vx-" + std::to_string(rules_.size() + 1);
  std::string css = "." + name + " {" + declarations + "}\n";
  if (!hover.empty()) css += "." + name + ":hover {" + hover + "}\n";
  if (!active.empty()) css += "." + name + ":active {" + active + "}\n";
  if (!disabled.empty()) css += "." + name + ":disabled {" + disabled + "}\n";
  index_.emplace(std::move(key), rules_.size());
  rules_.push_back(Rule{name, std::move(css)});
  return name;
}

std::string StyleSheet::classFor(const BoxStyle& style) {
  return intern(boxDeclarations(style));
}

std::string StyleSheet::classFor(const TextStyle& style) {
  return intern(textDeclarations(style));
}

std::string StyleSheet::classFor(const InteractiveStyle& style) {
  const std::string base = boxDeclarations(style.box);
  std::string hover, active, disabled;
  // A state's tint lies over the surface's own gradient, which stays under it.
  auto overState = [&style](Color c) {
    std::string css = overlayCss(c);
    if (style.box.gradient && !style.box.gradient->colors.empty()) {
      css.pop_back();  // the ';'
      css += ", " + gradientCss(*style.box.gradient) + ";";
    }
    return css;
  };
  if (style.hoverOverlay) hover = overState(*style.hoverOverlay);
  if (style.pressedOverlay) active = overState(*style.pressedOverlay);
  if (style.disabledOpacity) disabled = "opacity: " + num(*style.disabledOpacity) + ";";
  return intern(base, hover, active, disabled);
}

std::optional<std::size_t> StyleSheet::indexOf(const char* className) const {
  if (std::strncmp(className, "vx-", 3) != 0 ||
      !std::isdigit(static_cast<unsigned char>(className[3])))
    return std::nullopt;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(className + 3, &end, 10);
  if (*end != '\0' || n == 0 || n > rules_.size() || rules_[n - 1].className != className)
    return std::nullopt;
  return static_cast<std::size_t>(n - 1);
}

std::string StyleSheet::cssText(std::size_t from, std::size_t to) const {
  std::string out;
  for (std::size_t i = from; i < rules_.size() && i < to; ++i) out += rules_[i].css;
  return out;
}

std::string baseCss(const ThemeData& t, const Palette& p) {
  const std::string brand = t.primary.css();
  const std::string text = t.textColor.css();
  std::ostringstream css;
  // The page background and the default text of everything below the app's root.
  css << ".vx-root { background-color: " << t.scaffoldBackground.css() << "; color: " << text
      << "; font-family: " << fontFamilyCss("Inter") << "; font-size: 14px; }\n";
  css << ".vx-root label { color: inherit; }\n";
  css << ".vx-page { background-color: " << t.scaffoldBackground.css() << "; }\n";
  css << ".vx-root image { color: " << t.iconColor.css() << "; }\n";
  // Surfaces of the overlay layer.
  css << ".vx-barrier { background-color: rgba(0,0,0," << (t.isDark ? "0.6" : "0.45") << "); }\n";
  css << ".vx-barrier-clear { background-color: transparent; }\n";
  css << ".vx-sheet { background-color: " << p.surface.css()
      << "; border-radius: 20px 20px 0 0; box-shadow: 0 -4px 24px rgba(0,0,0,0.25); }\n";
  css << ".vx-sheet-top-line { border-style: solid; border-width: 1px 0 0 0; border-color: "
      << p.border.css() << "; }\n";
  css << ".vx-sheet-handle { background-color: " << p.textTertiary.withOpacityFactor(0.4).css()
      << "; border-radius: 3px; }\n";
  css << ".vx-dialog { background-color: " << p.surface.css()
      << "; border-radius: 16px; box-shadow: 0 12px 40px rgba(0,0,0,0.35); }\n";
  css << ".vx-menu { background-color: " << p.surface.css() << "; border: 1px solid "
      << p.border.css()
      << "; border-radius: 8px; padding: 4px 0; box-shadow: 0 8px 24px rgba(0,0,0,0.25); }\n";
  // Tap targets are plain surfaces: no theme button look, only the app's own.
  css << ".vx-tap, .vx-tap:hover, .vx-tap:active, .vx-tap:checked, .vx-tap:disabled,"
         " .vx-tap:focus { background: none; border: none; box-shadow: none; padding: 0;"
         " margin: 0; min-height: 0; min-width: 0; text-shadow: none; -gtk-icon-shadow: none;"
         " color: inherit; border-radius: 0; transition: none; }\n";
  // The focus ring is drawn inside the target and follows its rounded corners (an outline is
  // square and falls outside, where a rounded card around the target cuts it off).
  css << ".vx-tap:focus { outline-style: none; box-shadow: inset 0 0 0 2px "
      << t.primary.withOpacityFactor(0.7).css() << "; }\n";
  css << ".vx-tap:disabled label { color: inherit; }\n";
  css << ".vx-tap-default:disabled { opacity: 0.5; }\n";
  css << ".vx-tap-default:hover { background-image: linear-gradient("
      << p.textPrimary.withOpacityFactor(0.05).css() << ", "
      << p.textPrimary.withOpacityFactor(0.05).css() << "); }\n";
  css << ".vx-tap-default:active { background-image: linear-gradient("
      << p.textPrimary.withOpacityFactor(0.10).css() << ", "
      << p.textPrimary.withOpacityFactor(0.10).css() << "); }\n";
  // Menu entries are tap targets: their rules come after the reset.
  // Their padding holds under the pointer and the focus too, which the reset clears.
  css << ".vx-menu-item, .vx-menu-item:hover, .vx-menu-item:active, .vx-menu-item:focus {"
         " padding: 0 16px; min-height: 0; }\n";
  // The desktop's menus: 5 px round the list, entries 10 px in at each side with rounded
  // corners, lit in the brand green under the pointer and while pressed.
  css << ".vx-menu.vx-menu-compact { padding: 5px; }\n";
  css << ".vx-menu-item.vx-menu-compact, .vx-menu-item.vx-menu-compact:hover,"
         " .vx-menu-item.vx-menu-compact:active, .vx-menu-item.vx-menu-compact:focus {"
         " padding: 0 10px; border-radius: 6px; }\n";
  css << ".vx-menu-item:hover { background-image: linear-gradient("
      << p.textPrimary.withOpacityFactor(0.06).css() << ", "
      << p.textPrimary.withOpacityFactor(0.06).css() << "); }\n";
  css << ".vx-menu-item.vx-menu-compact:hover, .vx-menu-item.vx-menu-compact:active {"
         " background-image: linear-gradient("
      << Color::hex(0x009E72).withOpacityFactor(0.16).css() << ", "
      << Color::hex(0x009E72).withOpacityFactor(0.16).css() << "); }\n";
  // The context menus: 5 px above and below the list, entries 12 px in with square corners,
  // under the pointer the plain menu's light.
  css << ".vx-menu.vx-menu-compact.vx-menu-context { padding: 5px 0; }\n";
  css << ".vx-menu-item.vx-menu-compact.vx-menu-context,"
         " .vx-menu-item.vx-menu-compact.vx-menu-context:hover,"
         " .vx-menu-item.vx-menu-compact.vx-menu-context:active,"
         " .vx-menu-item.vx-menu-compact.vx-menu-context:focus {"
         " padding: 0 12px; border-radius: 0; }\n";
  css << ".vx-menu-item.vx-menu-compact.vx-menu-context:hover,"
         " .vx-menu-item.vx-menu-compact.vx-menu-context:active { background-image: "
         "linear-gradient("
      << p.textPrimary.withOpacityFactor(0.06).css() << ", "
      << p.textPrimary.withOpacityFactor(0.06).css() << "); }\n";
  css << ".vx-menu-item.vx-selected { background-image: linear-gradient("
      << t.primary.withOpacityFactor(0.14).css() << ", " << t.primary.withOpacityFactor(0.14).css()
      << "); }\n";
  // Inputs.
  css << ".vx-root entry, .vx-root textview.view, .vx-root textview text { background-color: "
      << p.container.css() << "; color: " << p.textPrimary.css() << "; caret-color: " << brand
      << "; }\n";
  // 36 high outside: GTK counts the least height inside the 1 px border.
  css << ".vx-root entry { background-image: none; border: 1px solid " << p.border.css()
      << "; border-radius: 8px; box-shadow: none; min-height: 34px; padding: 0 12px; }\n";
  css << ".vx-root entry:focus { border-color: " << brand << "; }\n";
  css << ".vx-root entry image { color: " << p.textSecondary.css() << "; }\n";
  // The toolkit draws an entry's hint in this named colour (a field may give its own).
  css << "@define-color placeholder_text_color " << p.textTertiary.css() << ";\n";
  css << ".vx-root selection, .vx-root entry selection { background-color: "
      << t.primary.withOpacityFactor(0.35).css() << "; color: " << p.textPrimary.css() << "; }\n";
  // Scroll bars: thin, on the page colour.
  css << ".vx-root scrollbar { background: none; border: none; }\n";
  css << ".vx-root scrollbar slider { background-color: "
      << p.textTertiary.withOpacityFactor(0.5).css()
      << "; border: none; border-radius: 4px; min-width: 6px; min-height: 6px; }\n";
  css << ".vx-root scrollbar slider:hover { background-color: " << p.textTertiary.css() << "; }\n";
  css << ".vx-root undershoot, .vx-root overshoot { background: none; }\n";
  css << ".vx-root spinner { color: " << brand << "; }\n";
  // Sliders in the brand look: a 4 px track, the part up to the thumb and the thumb in the brand
  // colour, the rest in the border colour.
  css << ".vx-root scale.vx-brand-slider trough { min-height: 4px; border: none; border-radius: "
         "2px; background-image: none; background-color: "
      << p.border.css() << "; }\n";
  css << ".vx-root scale.vx-brand-slider highlight { min-height: 4px; border: none; "
         "border-radius: 2px; background-image: none; background-color: "
      << brand << "; }\n";
  css << ".vx-root scale.vx-brand-slider slider { min-width: 20px; min-height: 20px; margin: "
         "-8px; border: none; border-radius: 10px; box-shadow: none; background-image: none; "
         "background-color: "
      << brand << "; }\n";

  // Switches in the brand look: when on, a brand-green thumb on a track of the brand colour at
  // half strength; when off, the theme's own.
  css << ".vx-root switch.vx-brand-switch:checked { background-image: none; background-color: "
      << t.primary.withOpacityFactor(0.5).css() << "; border-color: " << brand << "; }\n";
  css << ".vx-root switch.vx-brand-switch:checked slider { background-image: none; "
         "background-color: "
      << brand << "; border-color: " << brand << "; }\n";

  css << ".vx-root separator { background-color: " << t.dividerColor.css() << "; }\n";
  // Tool tips live in windows of their own.
  css << "tooltip, tooltip.background { background-color: "
      << (t.isDark ? Color::hex(0xE6F0FF) : Color::hex(0x1F2937)).withOpacityFactor(0.95).css()
      << "; color: " << (t.isDark ? Color::hex(0x0F172A) : Color::hex(0xFFFFFF)).css()
      << "; border-radius: 6px; border: none; box-shadow: none; }\n";
  css << "tooltip label { color: " << (t.isDark ? "#0f172a" : "#ffffff")
      << "; font-family: " << fontFamilyCss("Inter") << "; font-size: 12px; }\n";
  return css.str();
}

}  // namespace veltaro
