/*
 * Asks for a picture's path, through the dialog or a test function, and reads the file in the
 * background up to a size limit. `done` gets a success outcome in each case: no value when
 * cancelled, a file with bytes when read, or a file with a name but no bytes when reading failed.
 */
#include "app/features/auth/widgets/image_file_chooser.h"

#include <giomm/file.h>
#include <glibmm/miscutils.h>

#include <cstdint>
#include <vector>

#include "app/core/ui/file_chooser.h"

namespace veltaro {

namespace {

std::function<std::optional<std::string>()>& chooserForTesting() {
  static std::function<std::optional<std::string>()> choose;
  return choose;
}

// Reads at most `maxBytes` + 1 bytes of the chosen file off the main loop.
void readChosenFile(const std::string& path, std::size_t maxBytes,
                    std::function<void(Outcome<std::optional<PickedFile>>)> done) {
  runAsync(
      LifetimeToken::always(),
      [path, maxBytes] {
        PickedFile file;
        file.name = Glib::path_get_basename(path);
        auto stream = Gio::File::create_for_path(path)->read();
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> chunk(64 * 1024);
        // Reading goes on at exactly `maxBytes`, since one more byte shows that the file is too
        // large. With a limit of 100000 and full chunks, the size goes 65536, 131072 and the loop
        // ends; the cut below leaves 100001 bytes, which the receiver can tell from a file that
        // just fits.
        while (bytes.size() <= maxBytes) {
          const gssize n = stream->read(chunk.data(), chunk.size());
          // Zero is the end of the file. An empty file therefore has bytes that are present but
          // empty, unlike an unreadable one.
          if (n <= 0) break;
          bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
        }
        stream->close();
        if (bytes.size() > maxBytes + 1) bytes.resize(maxBytes + 1);
        file.bytes = std::move(bytes);
        return std::optional<PickedFile>(std::move(file));
      },
      [done, path](Outcome<std::optional<PickedFile>> read) {
        if (read.ok()) {
          done(std::move(read));
          return;
        }
        // An unreadable file: a file without contents.
        done(Outcome<std::optional<PickedFile>>::success(
            PickedFile{Glib::path_get_basename(path), std::nullopt}));
      });
}

}  // namespace

void setImageFileChooserForTesting(std::function<std::optional<std::string>()> choose) {
  chooserForTesting() = std::move(choose);
}

void chooseImageFile(Gtk::Widget* context, std::size_t maxBytes,
                     std::function<void(Outcome<std::optional<PickedFile>>)> done) {
  if (chooserForTesting()) {
    const std::optional<std::string> path = chooserForTesting()();
    if (!path) {
      // Posted instead of called, so `done` does not run inside this call, much as with the
      // dialog.
      postToMainLoop([done] { done(Outcome<std::optional<PickedFile>>::success(std::nullopt)); });
      return;
    }
    readChosenFile(*path, maxBytes, std::move(done));
    return;
  }
  ui::chooseFileToOpen(context,
                       {.title = "Choose a picture", .filterName = "Pictures", .pictures = true},
                       [maxBytes, done](std::optional<std::string> path) {
                         if (!path) {
                           done(Outcome<std::optional<PickedFile>>::success(std::nullopt));
                           return;
                         }
                         readChosenFile(*path, maxBytes, done);
                       });
}

}  // namespace veltaro
