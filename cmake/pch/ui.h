// The toolkit's headers for the screens, compiled once per target.
#include "cmake/pch/std.h"

#include <gtkmm.h>
