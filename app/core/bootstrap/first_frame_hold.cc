#include "app/core/bootstrap/first_frame_hold.h"

#include <utility>

namespace veltaro {

namespace {

std::function<void()>& pendingRelease() {
  static std::function<void()> release;
  return release;
}

}  // namespace

void holdFirstFrame(std::function<void()> release) {
  pendingRelease() = release ? std::move(release) : [] {};
}

void releaseFirstFrame() {
  // Taken first: the release may lead back here.
  if (auto release = std::exchange(pendingRelease(), nullptr)) release();
}

bool firstFrameHeld() {
  return static_cast<bool>(pendingRelease());
}

}  // namespace veltaro
