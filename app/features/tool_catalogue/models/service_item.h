#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/features/tool_catalogue/service_section.h"

namespace veltaro {

class Router;

// The page a direct push of the comparable-stock scanner opens (it has no route).
inline constexpr const char* kComparableStockPage = "ComparableStockPage";

// The font a catalogue glyph comes from: the regular or the semi-bold cut of the Lucide icon
// font, or a Material Design icon named by `material`.
enum class ServiceIconFont { lucide, lucide600, material };

// One glyph of the catalogue: the font and code point it is known by, and the line icon this
// build draws for it (a Lucide icon name, see `ui::icon`).
struct ServiceGlyph {
  ServiceIconFont font = ServiceIconFont::lucide;
  char32_t codePoint = 0;
  std::string material;  // the Material icon's name when `font` is material
  std::string iconName;  // the line icon drawn in its place

  bool heavy() const { return font == ServiceIconFont::lucide600; }
  bool operator==(const ServiceGlyph&) const = default;
};

// What opening a tool does.
struct ServiceTarget {
  enum class Kind {
    route,      // push `location` on the router above the current page
    portfolio,  // push the portfolio in the user's chosen style
    page,       // push the page named `page`, which has no route of its own
  };
  Kind kind = Kind::route;
  std::string location;
  std::string page;
  bool operator==(const ServiceTarget&) const = default;
};

// One tool of the catalogue. Entries live for the whole process; the catalogue's lists hand out
// pointers to them, so two lists that hold the same tool hold the same object and callers may
// compare entries by address.
struct ServiceItem {
  std::string title;
  ServiceSection section = ServiceSection::featured;
  ServiceTarget target;
  // The tap gives a light haptic tap before it opens the tool (no haptics on this platform).
  bool hapticTap = false;
  // The card icon: exactly one of a glyph (`iconBuilder`) and an SVG asset (`svgIconBuilder`).
  std::optional<ServiceGlyph> cardGlyph;
  std::optional<std::string> svgAsset;
  std::optional<std::string> description;
  std::optional<std::string> tag;
  std::optional<std::uint32_t> accentColor;  // ARGB
  std::vector<std::string> keywords;         // lower case
  ServiceGlyph icon;                         // the plain glyph (palette rows, discover cards)
  std::optional<std::string> id;             // snake_case id of the analysis tools

  // True for an empty query, or when the lower-cased title or one of the keywords contains the
  // lower-cased query. The query is not trimmed.
  bool matchesSearch(std::string_view query) const;

  // The location the tool opens, or empty for a tool that opens a page without a route.
  std::string location() const;

  // The action that opens the tool on `navigator`, on top of the current page. Building it does
  // nothing by itself.
  std::function<void()> onTap(Router& navigator) const;
  // The same on the app's router.
  std::function<void()> onTap() const;

  // A copy with the section replaced.
  ServiceItem copyWith(std::optional<ServiceSection> section) const;
};

// The title under which a section's tools are grouped ("Stock Scanner", "Trade Lab", ...); the
// value's own name for `featured` and `tradingDesk`.
std::string serviceSectionTitle(ServiceSection section);
// The value's name, as analytics reports it ("stockScanner").
std::string serviceSectionName(ServiceSection section);

}  // namespace veltaro
