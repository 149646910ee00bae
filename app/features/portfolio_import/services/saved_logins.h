#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/core/state/async.h"

namespace veltaro {

class CredentialsRepository;
class MeroShareCredential;

// The saved MeroShare logins in stored order, read one by one; an unreadable one is left out.
void readMeroShareLogins(
    std::shared_ptr<CredentialsRepository> repository,
    std::function<void(Outcome<std::vector<std::shared_ptr<MeroShareCredential>>>)> done);

}  // namespace veltaro
