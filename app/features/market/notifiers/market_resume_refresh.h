#pragma once

namespace veltaro {

// The name of the market summary's refresh among the app's resume listeners.
inline constexpr const char* kMarketResumeRefresh = "market_summary_refresh";

// When the app returns from the background, the market summary asks for a fresh snapshot at once
// (not awaited) instead of waiting for the next live event. Registered once at start.
void installMarketResumeRefresh();

}  // namespace veltaro
