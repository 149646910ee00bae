#pragma once

#include <string>

#include "app/features/news/recap/news_recap_data.h"

namespace veltaro {

// Pushes the top-news recap (`NewsRecapPage`) on the window's pages. `entry` says where it was
// opened from: "news_page" or "notification".
void openNewsRecap(const std::string& entry, NewsRecapRequest request = {});

}  // namespace veltaro
