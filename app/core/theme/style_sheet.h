#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/theme/app_colors.h"
#include "app/core/theme/app_text_style.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/box_style.h"

namespace veltaro {

// CSS declarations for one look. Pure functions: the same value gives the same text.
std::string boxDeclarations(const BoxStyle& style);
std::string textDeclarations(const TextStyle& style);
// The CSS font-family list for a family name the app uses ("Inter", "Poppins", "SpaceGrotesk",
// "Baloo2", "monospace"), with fallbacks so a missing font still shows text.
std::string fontFamilyCss(const std::string& family);
// The installed family behind a name the app uses ("SpaceGrotesk" -> "Space Grotesk").
std::string installedFamily(const std::string& family);

// The application-wide base sheet: page background, default text, inputs, scroll bars,
// tool tips and the reset of tap targets, from the theme and the palette.
std::string baseCss(const ThemeData& theme, const Palette& palette);

// Interns looks as generated classes: the same declarations always give the same class, so
// every widget with one look shares one rule. Rules are only ever added.
class StyleSheet {
 public:
  struct Rule {
    std::string className;
    std::string css;  // the full rule text, selectors included
  };

  // The class for these declarations (with optional :hover / :active / :disabled parts).
  std::string intern(const std::string& declarations, const std::string& hover = {},
                     const std::string& active = {}, const std::string& disabled = {});
  std::string classFor(const BoxStyle& style);
  std::string classFor(const InteractiveStyle& style);
  std::string classFor(const TextStyle& style);

  const std::vector<Rule>& rules() const { return rules_; }
  std::string cssText(std::size_t from = 0, std::size_t to = SIZE_MAX) const;
  // The place in `rules()` of a class this sheet made (`vx-N`); none for any other name.
  std::optional<std::size_t> indexOf(const char* className) const;

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Rule> rules_;
};

}  // namespace veltaro
