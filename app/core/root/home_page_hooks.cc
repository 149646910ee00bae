/*
 * Stores one maker and calls it anew for each home, so companions are not shared through this
 * hook; setting an empty maker turns it off.
 */
#include "app/core/root/home_page_hooks.h"

#include <utility>

namespace veltaro {

namespace {
HomeCompanionMaker& companionMaker() {
  static HomeCompanionMaker maker;
  return maker;
}
}  // namespace

void setHomeCompanionMaker(HomeCompanionMaker maker) { companionMaker() = std::move(maker); }

std::unique_ptr<HomeCompanion> makeHomeCompanion() {
  return companionMaker() ? companionMaker()() : nullptr;
}

}  // namespace veltaro
