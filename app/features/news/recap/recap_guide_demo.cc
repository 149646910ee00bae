#include "app/features/news/recap/recap_guide_demo.h"

#include <algorithm>
#include <cmath>

#include "app/core/utils/curves.h"

namespace veltaro {

RecapDemoFrame recapDemoFrame(RecapGestureDemo demo, double t) {
  t = std::clamp(t, 0.0, 1.0);
  RecapDemoFrame f;
  if (demo == RecapGestureDemo::tap) {
    // The first story runs out over the first half; the tap at the middle moves on to the next,
    // which fills to 60 % over the second half.
    f.firstBar = t < 0.5 ? t / 0.5 : 1;
    f.nextStory = t >= 0.5;
    f.secondBar = t < 0.5 ? 0 : (t - 0.5) / 0.5 * 0.6;
    f.press = std::clamp(1 - std::fabs(t - 0.5) / 0.06, 0.0, 1.0);
    return f;
  }
  f.firstBar = 0.4;
  const double p = std::clamp((t - 0.15) / (0.70 - 0.15), 0.0, 1.0);
  f.slide = 0.6 * applyCurve(Curve::easeInOutCubic, p);
  f.fingerOpacity = t > 0.7 ? std::clamp(1 - (t - 0.7) / 0.3, 0.0, 1.0) : 1;
  return f;
}

}  // namespace veltaro
