// Readers in a namespace of their own, which a source below brings into its own namespace.
#pragma once

namespace app::fields {

int text();

}  // namespace app::fields
