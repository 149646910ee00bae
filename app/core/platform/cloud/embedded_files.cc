/*
 * Keeps uploaded files under a root folder, with a row for each in the store's files table, and
 * hands them out as file addresses. An operation first checks the form of the path, then gets the
 * caller's identity, applies the access rule to the path's segments, and only then queues disk and
 * database work on the store's worker. Upload puts the file in place before its row, and removal
 * deletes the row before the file, so neither order leaves a new row without a file. Answers,
 * including early refusals, go through the main loop.
 */
#include "app/core/platform/cloud/embedded_files.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include "app/core/network/image_fetch.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

CloudError badPath(const std::string& path) {
  return CloudError{"invalid-argument", "Not a valid file path: " + path};
}

CloudError notFound() {
  return CloudError{"object-not-found", "No file exists at this path."};
}

// Callers name R explicitly because they often pass a bare CloudError, from which it cannot be
// deduced; naming it lets the error convert to a result.
template <typename R>
void answer(const std::function<void(CloudResult<R>)>& done, CloudResult<R> r) {
  postToMainLoop([done, r = std::move(r)] { done(r); });
}

std::string fileUrl(const std::string& file) {
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}

// Writes to a temporary file and renames it over the target, so a reader finds either the old
// content or the new, never a part of it. The temporary file is in the target's own folder because
// a rename cannot cross file systems.
bool writeAtomically(const std::string& file, const std::vector<std::uint8_t>& bytes) {
  std::string dir = file.substr(0, file.rfind('/'));
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return false;
  std::string tmp = dir + "/.upload-XXXXXX";
  // Replaces the X's inside `tmp` itself, so `tmp` afterwards holds the real name for the rename
  // or the clean-up.
  int fd = g_mkstemp_full(tmp.data(), O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    // One call may take fewer bytes than asked: if 6 of 10 are written, the next call sends 4 from
    // offset 6. An error ends the loop with the count short, which the check below treats as
    // failure.
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // Synced before the rename, so the final name does not come to stand for data that has not
  // reached the disk. An empty upload skips the loop and passes with 0 equal to 0.
  bool ok = written == bytes.size() && fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is closed even when an earlier step
  // has failed.
  ok = close(fd) == 0 && ok;
  if (ok) ok = g_rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) g_unlink(tmp.c_str());
  return ok;
}

}  // namespace

EmbeddedFiles::EmbeddedFiles(std::shared_ptr<EmbeddedStore> store, AuthContextSource who,
                             std::string rootDir)
    : store_(std::move(store)), who_(std::move(who)), root_(std::move(rootDir)) {
  // Download addresses are file addresses under the root: let the picture views read them.
  allowLocalImageFolder(root_);
}

void EmbeddedFiles::putData(const std::string& path, std::vector<std::uint8_t> bytes,
                            const std::string& contentType, const std::string& cacheControl,
                            CloudCallback<CloudFileMetadata> done) {
  auto segs = cloud_path::split(path);
  if (!segs) return answer<CloudFileMetadata>(done, badPath(path));
  std::string file = root_ + "/" + path;
  // The callbacks capture the store and not this object, so an operation under way finishes even
  // if this object is destroyed. `mutable` lets the bytes be moved on to the job; from a const
  // capture they would be copied.
  who_([store = store_, segs = *segs, path, file, bytes = std::move(bytes), contentType,
        cacheControl, done](AuthContext who) mutable {
    if (!fileWriteAllowed(who, segs)) {
      return answer<CloudFileMetadata>(
          done, CloudError{"unauthorized", "This account may not store a file at this path."});
    }
    store->post([=, bytes = std::move(bytes)](SqliteConnection* db, const CloudError& openError) {
      if (db == nullptr) return answer<CloudFileMetadata>(done, openError);
      // A failed write returns before the table is touched, so the row of an earlier upload stays
      // as it was.
      if (!writeAtomically(file, bytes)) {
        return answer<CloudFileMetadata>(
            done, CloudError{"unknown", "The file could not be written to storage."});
      }
      CloudFileMetadata meta{path, contentType, cacheControl,
                             static_cast<std::int64_t>(bytes.size())};
      try {
        SqliteStatement st(db->handle(),
                           "INSERT OR REPLACE INTO files(path, content_type, cache_control, size, "
                           "updated_at) VALUES(?1, ?2, ?3, ?4, ?5)");
        st.bind(1, path).bind(2, contentType).bind(3, cacheControl).bind(4, meta.size);
        st.bind(5, Timestamp::now().micros).step();
      } catch (const SqliteError& e) {
        return answer<CloudFileMetadata>(done, CloudError{"unknown", e.what()});
      }
      answer<CloudFileMetadata>(done, meta);
    });
  });
}

void EmbeddedFiles::getDownloadUrl(const std::string& path, CloudCallback<std::string> done) {
  auto segs = cloud_path::split(path);
  if (!segs) return answer<std::string>(done, badPath(path));
  std::string file = root_ + "/" + path;
  who_([store = store_, segs = *segs, path, file, done](AuthContext who) {
    // Checked before the lookup, so a refusal says nothing about whether the file exists.
    if (!fileReadAllowed(who, segs)) {
      return answer<std::string>(
          done, CloudError{"unauthorized", "This account may not read the file at this path."});
    }
    store->post([path, file, done](SqliteConnection* db, const CloudError& openError) {
      if (db == nullptr) return answer<std::string>(done, openError);
      try {
        SqliteStatement st(db->handle(), "SELECT 1 FROM files WHERE path = ?1");
        st.bind(1, path);
        // Both the row and a regular file are required: a file without a row, or a row whose file
        // has gone, is answered as not found.
        if (!st.step() || !g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) {
          return answer<std::string>(done, notFound());
        }
      } catch (const SqliteError& e) {
        return answer<std::string>(done, CloudError{"unknown", e.what()});
      }
      answer<std::string>(done, fileUrl(file));
    });
  });
}

void EmbeddedFiles::remove(const std::string& path, CloudStatusCallback done) {
  auto segs = cloud_path::split(path);
  if (!segs) return answer<CloudDone>(done, badPath(path));
  std::string file = root_ + "/" + path;
  who_([store = store_, segs = *segs, path, file, done](AuthContext who) {
    // Deleting needs the same permission as storing a file at the path.
    if (!fileWriteAllowed(who, segs)) {
      return answer<CloudDone>(
          done, CloudError{"unauthorized", "This account may not delete this file."});
    }
    store->post([path, file, done](SqliteConnection* db, const CloudError& openError) {
      if (db == nullptr) return answer<CloudDone>(done, openError);
      try {
        SqliteStatement st(db->handle(), "DELETE FROM files WHERE path = ?1");
        st.bind(1, path).step();
        // No deleted row means the path was not recorded, so the answer is not found and the disk
        // is left alone.
        if (db->changes() == 0) return answer<CloudDone>(done, notFound());
      } catch (const SqliteError& e) {
        return answer<CloudDone>(done, CloudError{"unknown", e.what()});
      }
      // The result is ignored: with the row gone getDownloadUrl already answers not found, and a
      // file that was missing anyway does not make the removal fail.
      g_unlink(file.c_str());
      answer<CloudDone>(done, CloudDone{});
    });
  });
}

}  // namespace veltaro
