// Calls into a library opened at run time (dlopen) instead of linked: a library only some pages
// or pictures need is not part of every start.
#pragma once

#include <dlfcn.h>

namespace veltaro {

// Sets `call` to the library's function `name`; false when it has none.
template <typename F>
bool bindLibraryCall(void* library, const char* name, F& call) {
  call = reinterpret_cast<F>(dlsym(library, name));
  return call != nullptr;
}

}  // namespace veltaro
