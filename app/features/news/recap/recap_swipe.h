#pragma once

namespace veltaro {

// The story card's swipe to read: where a horizontal drag holds the card, whether letting go
// now would read the story, and what a release does. Distances in logical pixels, speeds in
// pixels per second (positive to the right).
class RecapSwipe {
 public:
  static constexpr double kReadDistance = 96;
  static constexpr double kMaxRight = 150;
  static constexpr double kMaxLeft = -12;
  static constexpr int kSpringMs = 280;

  enum class Release { none, read, next };

  // `startDx`: where the card stands when the drag takes it (part-way back from an earlier one).
  explicit RecapSwipe(bool canRead, double startDx = 0) : canRead_(canRead), dx_(startDx) {}

  // Moves the card by `delta`. A drag to the left, or of a story that cannot be read, barely
  // moves it. True when the card has just become armed (the moment to buzz).
  bool update(double delta);
  // Lets go at `velocity`: reads the story, skips to the next on a fling to the left, or
  // neither. The card then springs back from where it was let go.
  Release end(double velocity);
  // Ends a drag that was cancelled: the card springs back, nothing else.
  void cancel();
  // The offset part-way through the spring back (t from 0 to 1).
  double springAt(double t) const;
  // One step of the spring: the card stands at springAt(t).
  void springStep(double t) { dx_ = springAt(t); }

  double dx() const { return dx_; }
  double releaseDx() const { return releaseDx_; }
  bool armed() const { return armed_; }
  // How far the read layer under the card shows, 0 to 1.
  double reveal() const;

 private:
  void settle();

  bool canRead_;
  double dx_ = 0;
  double releaseDx_ = 0;
  bool armed_ = false;
};

}  // namespace veltaro
