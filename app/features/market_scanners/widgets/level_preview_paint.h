#pragma once

// The small schematic drawings of the stock sheet's preview card: where the price stands among
// the pivot levels, which Fibonacci level it is near, or the support or resistance zone it rests
// on. They use no prices, only the row's signal, level or zone kind and one query setting, and
// grow in with `progress` from 0 to 1.

#include <cairomm/context.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/theme/color.h"

namespace veltaro {

void paintPivotPreview(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                       const std::optional<std::string>& signal, double progress);
void paintFibPreview(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                     const std::set<double>& highlighted, const std::vector<double>& levels,
                     double progress);
void paintSrPreview(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                    const std::string& zoneKind, double proximity, double progress);

// The capitalization size scale: small, medium and large zones on a logarithmic bar from Rs 10
// crore to Rs 10,000 crore, ticks at the two tier bounds and the company's marker (none for 0).
// The marker's halo is kSizeScaleHalo in radius and is centred on the company's place, so at
// either end of the track it reaches that far past the drawing's edge.
inline constexpr int kSizeScaleHalo = 8;
struct SizeScaleColors {
  Color small, medium, large, marker, tick;
};
void paintSizeScale(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h, double marketCap,
                    const SizeScaleColors& colors);

}  // namespace veltaro
