#include "app/core/share/share_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

TEST(ShareFiles, PrivateFolderAndExclusiveFiles) {
  test::TempDir tmp;
  std::string dir = shareImageDir(tmp.path());
  EXPECT_EQ(modeOf(dir), 0700u);
  EXPECT_EQ(modeOf(tmp.path() + "/veltaro"), 0700u);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G'};
  std::string a = writeShareImage(dir, png, 1000);
  std::string b = writeShareImage(dir, png, 1000);  // same millisecond: a new name
  EXPECT_EQ(a, dir + "/veltaro_share_1000.png");
  EXPECT_NE(a, b);
  EXPECT_EQ(modeOf(a), 0600u);

  // A folder opened to others is closed again; a link in its place is refused.
  ::chmod(dir.c_str(), 0777);
  shareImageDir(tmp.path());
  EXPECT_EQ(modeOf(dir), 0700u);
  test::TempDir other;
  std::string base = other.path() + "/base";
  ::mkdir(base.c_str(), 0700);
  ::symlink(tmp.path().c_str(), (base + "/veltaro").c_str());
  EXPECT_THROW(shareImageDir(base), ShareFileError);

  // Leftovers older than the limit go; fresh ones stay.
  removeStaleShareImages(dir, ::time(nullptr) + 7200, 3600);
  EXPECT_NE(::access(a.c_str(), F_OK), 0);
  std::string c = writeShareImage(dir, png, 2000);
  removeStaleShareImages(dir, ::time(nullptr), 3600);
  EXPECT_EQ(::access(c.c_str(), F_OK), 0);
}

TEST(ShareFiles, EnsureShareableFile) {
  test::TempDir tmp;
  std::string cached = tmp.path() + "/cached.png";
  std::ofstream(cached) << "x";
  int captures = 0;
  auto capture = [&] {
    ++captures;
    std::string p = tmp.path() + "/fresh.png";
    std::ofstream(p) << "y";
    return p;
  };
  EXPECT_EQ(ensureShareableFile(cached, capture), cached);
  EXPECT_EQ(captures, 0);
  ::unlink(cached.c_str());  // deleted behind our back: render again instead of failing
  EXPECT_EQ(ensureShareableFile(cached, capture), tmp.path() + "/fresh.png");
  EXPECT_EQ(captures, 1);
  try {
    ensureShareableFile(std::nullopt, [&] { return tmp.path() + "/missing.png"; });
    FAIL();
  } catch (const ShareFileError& e) {
    EXPECT_STREQ(e.what(), "Share image was not written");
    EXPECT_EQ(e.path(), tmp.path() + "/missing.png");
  }
}

TEST(ShareFiles, AddressAndSubject) {
  EXPECT_EQ(displaySiteAddress("https://veltaro.app/"), "veltaro.app");
  EXPECT_EQ(displaySiteAddress("http://veltaro.app"), "veltaro.app");
  EXPECT_EQ(shareSubject("", "Veltaro"), "Veltaro \xE2\x80\x94 Veltaro");
  EXPECT_EQ(shareSubject("Top Gainers", "Veltaro"), "Top Gainers \xE2\x80\x94 Veltaro");
}

}  // namespace
}  // namespace veltaro
