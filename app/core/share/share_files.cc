/*
 * Prepares files for sharing: makes a private folder, writes the image under a fresh name, clears
 * old ones and checks that a path really holds a file. The folder comes from shareImageDir and is
 * then passed to the writing and cleaning functions, which do not check it again. Failures that
 * matter to the share are thrown as ShareFileError with the path; cleaning stays silent. Two small
 * helpers shape the text shown with the share.
 */
#include "app/core/share/share_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veltaro {
namespace {

// stat follows links, so a link to a regular file counts; a folder or an empty path does not.
bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ensurePrivateDir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    throw ShareFileError(std::string("Could not create the share folder: ") + std::strerror(errno),
                         dir);
  }
  struct stat st {};
  // An existing entry is accepted by mkdir's EEXIST, so its kind and owner are checked here. lstat
  // does not follow links, so a link to a folder is refused.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    throw ShareFileError("The share folder is not a private folder", dir);
  }
  // A folder of our own that is open to others is tightened first: 0755 has the bits 0055 set and
  // becomes 0700. It fails only if that change does.
  if ((st.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    throw ShareFileError("The share folder is open to others", dir);
  }
}

}  // namespace

std::string shareImageDir(const std::string& base) {
  std::string root = base;
  if (root.empty()) {
    const char* runtime = g_get_user_runtime_dir();
    root = runtime && *runtime ? runtime : g_get_user_cache_dir();
  }
  std::string app = root + "/veltaro";
  // mkdir makes one level at a time, so this folder must come before the one inside it, and root
  // must already exist.
  ensurePrivateDir(app);
  std::string dir = app + "/share";
  ensurePrivateDir(dir);
  return dir;
}

std::string writeShareImage(const std::string& dir, const std::vector<std::uint8_t>& png,
                            std::int64_t epochMs) {
  // A taken name moves on by one millisecond: starting at 1000, the names 1000 to 1099 are tried.
  // Any other error from open ends the search at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = dir + "/veltaro_share_" + std::to_string(epochMs + attempt) + ".png";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw ShareFileError(std::string("Could not write the share image: ") + std::strerror(errno),
                           path);
    }
    std::size_t done = 0;
    while (done < png.size()) {
      ssize_t n = ::write(fd, png.data() + done, png.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Saved first, because close and unlink may overwrite errno.
        int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        throw ShareFileError(std::string("Could not write the share image: ") + std::strerror(err),
                             path);
      }
      // write may take only part of the data, so the loop goes on from the first unwritten byte.
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
      ::unlink(path.c_str());
      throw ShareFileError("Could not write the share image", path);
    }
    return path;
  }
  throw ShareFileError("Could not find a free name for the share image", dir);
}

void removeStaleShareImages(const std::string& dir, std::int64_t nowEpochSeconds,
                            std::int64_t maxAgeSeconds) {
  DIR* d = ::opendir(dir.c_str());
  // A folder that cannot be opened, such as one not made yet, means nothing to clean.
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!name.starts_with("veltaro_share_") || !name.ends_with(".png")) continue;
    std::string path = dir + "/" + name;
    struct stat st {};
    // Age comes from the modification time in seconds, not from the milliseconds in the name. With
    // now 1000 and a limit of 600, a file from 400 stays and one from 399 goes. Links are left
    // alone.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        nowEpochSeconds - st.st_mtime > maxAgeSeconds) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(d);
}

std::string ensureShareableFile(const std::optional<std::string>& file,
                                const std::function<std::string()>& capture) {
  // capture runs only when no usable file was given, and its path is checked too before it is
  // returned.
  if (file && fileExists(*file)) return *file;
  std::string path = capture();
  if (!fileExists(path)) throw ShareFileError("Share image was not written", path);
  return path;
}

std::string displaySiteAddress(const std::string& url) {
  std::string out = url;
  for (const char* scheme : {"https://", "http://"}) {
    if (out.starts_with(scheme)) {
      out.erase(0, std::strlen(scheme));
      break;
    }
  }
  if (out.ends_with('/')) out.pop_back();
  return out;
}

std::string shareSubject(const std::string& subtitle, const std::string& brandName) {
  return (subtitle.empty() ? brandName : subtitle) + " \xE2\x80\x94 " + brandName;
}

}  // namespace veltaro
