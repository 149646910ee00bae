#include "app/core/gen/assets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace veltaro {

namespace fs = std::filesystem;

namespace {

// Only the asset folders, and nothing that climbs out of them.
bool isAssetPath(std::string_view path) {
  if (!path.starts_with("assets/")) return false;
  const fs::path p(path);
  for (const auto& part : p) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

fs::path programDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

ImageFitScale imageFitScale(ImageFit fit, double boxWidth, double boxHeight, double pictureWidth,
                            double pictureHeight) {
  double sx = boxWidth / pictureWidth, sy = boxHeight / pictureHeight;
  switch (fit) {
    case ImageFit::contain:
      sx = sy = std::min(sx, sy);
      break;
    case ImageFit::cover:
      sx = sy = std::max(sx, sy);
      break;
    case ImageFit::none:
      sx = sy = 1;
      break;
    case ImageFit::fill:
      break;
  }
  return {sx, sy};
}

std::optional<std::string> resolveAssetPath(std::string_view path) {
  if (!isAssetPath(path)) return std::nullopt;
  std::vector<fs::path> roots;
  if (auto dir = programDir(); !dir.empty()) roots.push_back(dir);
#ifdef VELTARO_SOURCE_DIR
  roots.emplace_back(VELTARO_SOURCE_DIR);
#endif
  for (const auto& root : roots) {
    std::error_code ec;
    const fs::path file = root / path;
    if (fs::is_regular_file(file, ec)) return file.string();
  }
  return std::nullopt;
}

}  // namespace veltaro
