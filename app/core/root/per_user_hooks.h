#pragma once

// Which providers hold data of the signed-in user. The list names providers of every feature, so
// it belongs to the composition layer: the shell sets it when it starts, before anyone signs in
// or out, and the sign-out and sign-in flows read it here.

#include <vector>

namespace veltaro {

class ProviderBase;
class FamilyBase;

// A provider, or a whole family, that holds data of the signed-in user.
struct PerUserProvider {
  const ProviderBase* provider = nullptr;
  const FamilyBase* family = nullptr;
};

// Sets the list (the shell's `installPerUserProviders`); setting it again replaces it.
void setPerUserProviders(std::vector<PerUserProvider> providers);

// Every per-user provider, in the order they are invalidated at sign-out; empty until the shell
// has set the list.
const std::vector<PerUserProvider>& perUserProviders();

}  // namespace veltaro
