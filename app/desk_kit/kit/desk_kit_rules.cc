#include "app/desk_kit/kit/desk_kit_rules.h"

#include <algorithm>
#include <cmath>

namespace veltaro {

DeskColumnFit deskFitColumnWidths(double offered, const std::vector<DeskColumnWidth>& columns,
                                  const std::vector<DeskColumnContent>& contents) {
  const std::size_t n = columns.size();
  // What each column wants (its content whole) and the least it takes.
  std::vector<double> want(n), least(n);
  for (std::size_t i = 0; i < n; ++i) {
    const DeskColumnWidth& c = columns[i];
    const DeskColumnContent m = i < contents.size() ? contents[i] : DeskColumnContent{};
    const double content = std::max({m.natural, m.minimum, 0.0});
    if (c.width) {
      want[i] = std::max(*c.width, content);
      // Unmeasured, a fixed column keeps its width.
      least[i] = m.natural > 0 ? content : want[i];
    } else {
      want[i] = std::max(content, c.min);
      least[i] = std::max(m.minimum, c.min);
    }
  }
  DeskColumnFit fit;
  fit.widths = want;
  double wanted = 0;
  for (double w : want) wanted += w;
  if (wanted <= offered) {
    // Shared columns take the rest by flex; one whose share is less than it wants keeps what it
    // wants and the others share what is left.
    std::vector<bool> held(n, false);
    for (std::size_t i = 0; i < n; ++i) held[i] = columns[i].width || columns[i].flex <= 0;
    for (bool changed = true; changed;) {
      changed = false;
      double rest = offered;
      int flex = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (held[i]) {
          rest -= want[i];
        } else {
          flex += columns[i].flex;
        }
      }
      if (flex <= 0) break;
      for (std::size_t i = 0; i < n; ++i) {
        if (held[i]) continue;
        const double share = rest * columns[i].flex / flex;
        if (share < want[i]) {
          held[i] = true;
          changed = true;
        }
      }
      if (changed) continue;
      for (std::size_t i = 0; i < n; ++i) {
        if (!held[i]) fit.widths[i] = rest * columns[i].flex / flex;
      }
    }
  } else {
    // Too wide: fixed columns give up their room beside their content, then shared columns that
    // are not symbols give up their content down to their least width, and symbol columns last.
    double over = wanted - offered;
    auto cut = [&](auto takes) {
      double room = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (takes(i)) room += fit.widths[i] - least[i];
      }
      if (room <= 0 || over <= 0) return;
      const double share = std::min(1.0, over / room);
      for (std::size_t i = 0; i < n; ++i) {
        if (takes(i)) fit.widths[i] -= (fit.widths[i] - least[i]) * share;
      }
      over -= std::min(over, room);
    };
    cut([&](std::size_t i) { return columns[i].width.has_value(); });
    cut([&](std::size_t i) { return !columns[i].width && !columns[i].symbol; });
    cut([&](std::size_t i) { return !columns[i].width && columns[i].symbol; });
    fit.scrolls = over > 1e-9;
  }
  for (double w : fit.widths) fit.total += w;
  return fit;
}

namespace {

// UTF-16 code units of each code point, summed (a symbol's badge colour index).
unsigned long utf16Sum(const std::string& s) {
  unsigned long sum = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    if (i + len > s.size()) len = s.size() - i;
    unsigned long cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      sum += 0xD800 + (cp >> 10) + 0xDC00 + (cp & 0x3FF);
    } else {
      sum += cp;
    }
    i += len;
  }
  return sum;
}

}  // namespace

Color deskSymbolBadgeColor(const std::string& symbol) {
  static constexpr Color kColors[] = {
      Color::hex(0x009E72), Color::hex(0x3B82F6), Color::hex(0x7C3AED), Color::hex(0xD97706),
      Color::hex(0xDB2777), Color::hex(0x0891B2), Color::hex(0x65A30D), Color::hex(0xDC2626),
  };
  return kColors[utf16Sum(symbol) % 8];
}

std::string deskSymbolBadgeText(const std::string& symbol) {
  if (symbol.empty()) return "?";
  std::string out;
  int chars = 0;
  for (std::size_t i = 0; i < symbol.size() && chars < 2; ++chars) {
    const auto c = static_cast<unsigned char>(symbol[i]);
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    if (len == 1) {
      out += static_cast<char>(std::toupper(c));
    } else {
      out += symbol.substr(i, len);
    }
    i += len;
  }
  return out;
}

std::string deskFreshnessText(bool live, const std::string& label) {
  if (live) return label.empty() ? "Live" : "Live · " + label;
  return label;
}

double deskSegmentedScale(std::size_t count, double widestLabel, bool dense,
                          std::optional<double> available) {
  if (!available || count == 0) return 1;
  const double natural = count * (widestLabel + (dense ? 22 : 30)) + 4;
  if (natural <= *available || natural <= 0) return 1;
  return std::max(0.0, *available) / natural;
}

double deskRangePosition(double low, double high, double value) {
  if (!(high > low)) return 0.5;
  const double t = (value - low) / (high - low);
  if (std::isnan(t)) return 0.5;
  return std::clamp(t, 0.0, 1.0);
}

}  // namespace veltaro

namespace veltaro {

DeskSplitLayout deskSplitLayout(double width, const DeskSplitShape& s) {
  DeskSplitLayout out;
  out.showSide = width >= s.sideMinWidth;
  out.showDetail = s.hasDetail && width >= s.detailMinWidth;
  const double side =
      out.showSide ? std::clamp(s.sideWidth, s.minSide, std::max(s.minSide, s.maxSide)) : 0;
  const double handle = out.showSide ? kDeskSplitHandle : 0;
  // The body's room with the side pane at `sideWidth`.
  auto room = [&](double sideWidth) {
    return width - (out.showSide ? sideWidth + handle : 0) -
           (out.showDetail ? s.detailWidth + 1 : 0);
  };
  const double least = std::min(side, s.minSide);
  out.detail = out.showDetail ? s.detailWidth : 0;
  // The side pane gives the body what it lacks, down to its least width.
  const double lacking = std::max(0.0, s.bodyMinWidth - room(side));
  out.side = out.showSide ? std::max(least, side - lacking) : 0;
  out.body = std::max(0.0, room(out.side));
  return out;
}

double deskSplitDrag(double current, double dx, double minSide, double maxSide) {
  return std::clamp(std::clamp(current, minSide, std::max(minSide, maxSide)) + dx, minSide,
                    std::max(minSide, maxSide));
}

DeskListPanesLayout deskListPanesLayout(double width, const DeskListPanesShape& s) {
  width = std::max(0.0, width);
  const double wanted = std::clamp(s.listWidth, 0.0, width);
  const double least = std::clamp(s.listLeast, 0.0, wanted);
  // The list gives the reader what it lacks, down to the list's least width.
  const double lacking = std::max(0.0, s.readerMinWidth - (width - wanted));
  DeskListPanesLayout out;
  out.list = std::max(least, wanted - lacking);
  out.reader = width - out.list;
  return out;
}

}  // namespace veltaro
