/*
 * Picks the app's data folder and creates folders with mode 0700. Both creating functions accept a
 * name that already exists and then check what is really there.
 */
#include "app/core/platform/app_paths.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "app/core/app_identity.h"

namespace veltaro {

std::string appSupportDirectory() {
  if (const std::string& dir = runDataDirectory(); !dir.empty()) return dir;
  return std::string(g_get_user_data_dir()) + "/" + kApplicationId;
}

bool ensureDirectory(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // EEXIST may also mean a plain file, so stat decides. Errors from making the parents are ignored
  // above because mkdir fails without them.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

std::optional<std::string> privateTempDirectory(const std::string& tempBase) {
  const std::string base = tempBase.empty() ? std::string(g_get_tmp_dir()) : tempBase;
  const std::string dir = base + "/veltaro-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // Someone else may have made the name first in the shared folder: accept only our own,
  // real, private folder.
  struct stat st {};
  // lstat looks at a link itself, not its target, so a link fails S_ISDIR.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    return std::nullopt;
  }
  // Mode 0755 & 0077 leaves 0055, so the folder is tightened to 0700 and refused only if that
  // fails.
  if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return std::nullopt;
  return dir;
}

}  // namespace veltaro
