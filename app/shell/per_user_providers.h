#pragma once

// The sign-out list: every provider that holds data of the signed-in user, of every feature and
// of the shell. A feature that keeps such data in a provider adds it here in the same change.

namespace veltaro {

// Hands the list to the sign-out and sign-in flows (`perUserProviders()`,
// app/core/root/per_user_hooks.h). The entry calls it first thing; the test programs before their
// first test.
void installPerUserProviders();

}  // namespace veltaro
