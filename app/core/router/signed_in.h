#pragma once

namespace veltaro {

// Whether the cloud authentication service has a signed-in user. Throws when the service is
// not available.
bool cloudUserSignedIn();

}  // namespace veltaro
