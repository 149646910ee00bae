/*
 * Checks how a desktop update is named, fetched and verified: a link becomes a local file name, a
 * link that is not https fails its download, and bytes or files are compared by SHA-256 digest. No
 * event loop runs here, so each result has to be ready when the call returns.
 */
#include "app/desktop/shell/desk_update_download.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(DeskUpdateDownload, FileNamesAreTheLinksLastSegmentMadeSafe) {
  struct Case {
    const char* url;
    const char* name;
  };
  // The first row swaps "latest" for the version passed in, 3.1.0. A query or fragment is cut off,
  // and an empty or all-dots segment falls back to Veltaro-update. Percent escapes are not
  // decoded: each % becomes an underscore, so %2f cannot turn into a path separator.
  const Case cases[] = {
      {"https://cdn.example.com/releases/Veltaro-latest.zip", "Veltaro-3.1.0.zip"},
      {"https://cdn.example.com/a/b/veltaro_3.1.0_amd64.deb?token=x#y", "veltaro_3.1.0_amd64.deb"},
      {"https://cdn.example.com/", "Veltaro-update"},
      {"https://cdn.example.com", "Veltaro-update"},
      {"https://cdn.example.com/..", "Veltaro-update"},
      {"https://cdn.example.com/x/.bashrc", "bashrc"},
      {"https://cdn.example.com/x/%2e%2e%2fevil.zip", "_2e_2e_2fevil.zip"},
      {"https://cdn.example.com/x/a b;rm -rf.zip", "a_b_rm_-rf.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(deskUpdateFileName(c.url, "3.1.0"), c.name) << c.url;
}

TEST(DeskUpdateDownload, OnlyHttpsLinksAreDownloaded) {
  EXPECT_TRUE(deskUpdateLinkIsSecure("https://cdn.example.com/a.zip"));
  EXPECT_TRUE(deskUpdateLinkIsSecure("HTTPS://cdn.example.com/a.zip"));
  EXPECT_FALSE(deskUpdateLinkIsSecure("http://cdn.example.com/a.zip"));
  EXPECT_FALSE(deskUpdateLinkIsSecure("file:///etc/passwd"));
  EXPECT_FALSE(deskUpdateLinkIsSecure("https://"));

  test::TempDir dir;
  DeskUpdateDownload download("http://127.0.0.1:9/Veltaro-latest.zip", "1.0.0", std::nullopt,
                              dir.path());
  std::optional<bool> failed;
  download.start({}, [&](Outcome<DeskUpdateDownload::Result> r) { failed = !r.ok(); });
  // The refusal has to arrive inside start(). This assertion also keeps the dereference below from
  // reading an empty optional.
  ASSERT_TRUE(failed.has_value());
  EXPECT_TRUE(*failed);
  EXPECT_FALSE(download.running());
}

TEST(DeskUpdateDownload, DigestsCompareCaseBlindAndFilesHashLikeTheirBytes) {
  // SHA-256 of "abc".
  const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_TRUE(deskSha256Matches("abc", digest));
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(deskSha256Matches("abc", upper));
  EXPECT_FALSE(deskSha256Matches("abd", digest));
  // A missing digest counts as a mismatch, not as nothing to check.
  EXPECT_FALSE(deskSha256Matches("abc", ""));

  test::TempDir dir;
  const std::string path = dir.path() + "/p.bin";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is hashed.
  std::ofstream(path, std::ios::binary) << "abc";
  EXPECT_EQ(deskFileSha256(path), digest);
  EXPECT_EQ(deskFileSha256(dir.path() + "/missing"), std::nullopt);
}

}  // namespace
}  // namespace veltaro
