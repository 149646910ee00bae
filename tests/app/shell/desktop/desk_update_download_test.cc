/*
 * Covers the steps of an update download one by one: naming the file from its link, accepting only
 * https, checking the SHA-256 digest, saving without overwriting, and limiting the size of the
 * body. Most steps are free functions tested on plain values or in a temporary directory.
 * DeskUpdateDownload itself is started only with a link it must refuse, so no test needs a server.
 */
#include "app/shell/desktop/desk_update_download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

TEST(DeskUpdateDownload, FileNamesAreTheLinksLastSegmentMadeSafe) {
  struct Case {
    const char* url;
    const char* name;
  };
  // "latest" is replaced by the version, and the query and fragment are cut off. An empty segment
  // or ".." falls back to a fixed name, and a leading dot is dropped. Percent escapes are not
  // decoded: each % becomes an underscore, so "%2e%2e%2f" can never turn into "../".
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
  // The scheme alone is not enough; a host must follow.
  EXPECT_FALSE(deskUpdateLinkIsSecure("https://"));

  test::TempDir dir;
  DeskUpdateDownload download("http://127.0.0.1:9/Veltaro-latest.zip", "1.0.0", std::nullopt,
                              dir.path());
  std::optional<bool> failed;
  download.start({}, [&](Outcome<DeskUpdateDownload::Result> r) { failed = !r.ok(); });
  // No event loop runs here, so the refusal has to reach the callback before start() returns; the
  // optional tells "not called" apart from "called with success".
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
  // An empty digest matches nothing, so a missing checksum cannot pass as a correct one.
  EXPECT_FALSE(deskSha256Matches("abc", ""));

  test::TempDir dir;
  const std::string path = dir.path() + "/p.bin";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // file is hashed.
  std::ofstream(path, std::ios::binary) << "abc";
  EXPECT_EQ(deskFileSha256(path), digest);
  EXPECT_EQ(deskFileSha256(dir.path() + "/missing"), std::nullopt);
}

TEST(DeskUpdateDownload, ASavedPackageNeverReplacesAFileOfTheSameName) {
  test::TempDir dir;
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::ofstream(dir.path() + "/Veltaro-3.1.0.zip") << "the user's own file";
  // The number goes before the extension, and the first free one is taken: (1), then (2). A name
  // without an extension gets it at the end.
  EXPECT_EQ(deskSaveUpdatePackage("new", dir.path(), "Veltaro-3.1.0.zip"),
            dir.path() + "/Veltaro-3.1.0 (1).zip");
  EXPECT_EQ(deskSaveUpdatePackage("newer", dir.path(), "Veltaro-3.1.0.zip"),
            dir.path() + "/Veltaro-3.1.0 (2).zip");
  EXPECT_EQ(read(dir.path() + "/Veltaro-3.1.0.zip"), "the user's own file");
  EXPECT_EQ(read(dir.path() + "/Veltaro-3.1.0 (1).zip"), "new");
  EXPECT_EQ(deskSaveUpdatePackage("x", dir.path(), "Veltaro-update"),
            dir.path() + "/Veltaro-update");
  EXPECT_EQ(deskSaveUpdatePackage("y", dir.path(), "Veltaro-update"),
            dir.path() + "/Veltaro-update (1)");
  // Only the saved packages and the file that was there: no temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.');
    ++files;
  }
  // The user's file, two numbered zips and two Veltaro-update files.
  EXPECT_EQ(files, 5);
  EXPECT_THROW(deskSaveUpdatePackage("z", dir.path() + "/missing", "a.zip"), std::runtime_error);
}

TEST(DeskUpdateDownload, ABodyPastTheCapIsRefusedAndDropped) {
  DeskUpdateBody announcedTooLarge(10);
  EXPECT_FALSE(announcedTooLarge.announce({{"content-length", "11"}}));
  EXPECT_TRUE(announcedTooLarge.refused());
  // A refusal is final: even one byte, well under the cap of 10, is turned down.
  EXPECT_FALSE(announcedTooLarge.append("a"));

  // No length announced (or a wrong one): the bytes themselves are counted.
  DeskUpdateBody growing(10);
  EXPECT_TRUE(growing.announce({{"content-length", "4"}}));
  EXPECT_TRUE(growing.append("12345"));
  // The announced length of 4 is no limit, and exactly 10 bytes still fit; the eleventh refuses
  // the body and empties what was gathered.
  EXPECT_TRUE(growing.append("67890"));
  EXPECT_EQ(growing.bytes(), "1234567890");
  EXPECT_FALSE(growing.append("1"));
  EXPECT_TRUE(growing.refused());
  EXPECT_TRUE(growing.bytes().empty());

  DeskUpdateBody unknown(10);
  EXPECT_TRUE(unknown.announce({}));
  EXPECT_TRUE(unknown.announce({{"content-length", "nonsense"}}));
  // An unreadable length counts as unknown, with a total of 0, and is no reason to refuse.
  EXPECT_EQ(unknown.total(), 0);
}

}  // namespace
}  // namespace veltaro
