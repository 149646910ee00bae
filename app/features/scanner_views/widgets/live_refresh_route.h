#pragma once

namespace veltaro {

class LiveRefreshMixin;
namespace ui {
class Page;
}

// Lets `mixin` follow whether `page` is covered, when the page is one of the app router's
// pages; a page shown elsewhere (a workspace pane, a sheet) is never paused by covering.
void attachLiveRefreshRoute(LiveRefreshMixin& mixin, const ui::Page& page);

}  // namespace veltaro
