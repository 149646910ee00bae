#pragma once

namespace veltaro {

// The colour role of a shown figure; the widgets map it to the theme's colours.
enum class Pv3Tone { primary, secondary, tertiary, gain, loss, dividend, brand, amber };

// gain above zero, loss below, secondary at zero and for a value that is not a number.
inline Pv3Tone pv3ChangeTone(double value) {
  if (value > 0) return Pv3Tone::gain;
  if (value < 0) return Pv3Tone::loss;
  return Pv3Tone::secondary;
}

}  // namespace veltaro
