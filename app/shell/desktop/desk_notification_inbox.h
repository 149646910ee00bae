#pragma once

namespace veltaro {

// Lends the desktop shell the notifications feature's inbox: a banner opens its notification's
// target, and new arrivals refresh the inbox list when one exists. Called once at start-up.
void installNotificationInbox();

}  // namespace veltaro
