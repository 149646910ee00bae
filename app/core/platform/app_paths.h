#pragma once

#include <optional>
#include <string>

namespace veltaro {

// The app's own data folder: $XDG_DATA_HOME/app.zembrak.veltaro (~/.local/share/... when unset).
// Not created.
std::string appSupportDirectory();

// Creates `path` with any missing parents; the last folder is made 0700. False when it cannot be
// made or is not a folder.
bool ensureDirectory(const std::string& path);

// A folder of this user's own under the system temporary folder (`tempBase`, default the system's),
// created 0700 and checked: a link, a folder of another owner or one open to others is refused
// (none). Used where the app-support folder cannot be written.
std::optional<std::string> privateTempDirectory(const std::string& tempBase = {});

}  // namespace veltaro
