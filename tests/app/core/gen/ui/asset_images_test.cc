#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <librsvg/rsvg.h>

#include <gdkmm/pixbuf.h>
#include <gtkmm/image.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <memory>
#include <set>

#include "app/core/gen/assets.h"
#include "app/core/ui/builders.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

namespace fs = std::filesystem;

// What a widget shows, drawn into an image of its allocated size.
Cairo::RefPtr<Cairo::ImageSurface> drawn(Gtk::Widget* widget) {
  auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, std::max(1, widget->get_allocated_width()),
                                  std::max(1, widget->get_allocated_height()));
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(widget->gobj(), cr->cobj());
  surface->flush();
  return surface;
}

// The colours (0xAARRGGBB) of the opaque pixels.
std::set<std::uint32_t> opaqueColours(const Cairo::RefPtr<Cairo::ImageSurface>& s) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < s->get_height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(s->get_data() + y * s->get_stride());
    for (int x = 0; x < s->get_width(); ++x) {
      if ((row[x] >> 24) == 0xFF) colours.insert(row[x]);
    }
  }
  return colours;
}

TEST(AssetCatalogue, EveryEntryIsInstalledBesideTheProgramAndLoads) {
  test::UiTester toolkit;
  std::error_code ec;
  const fs::path programDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  std::vector<std::string> bitmaps, vectors;
  for (const auto& image : Assets::images.values()) bitmaps.push_back(image.path);
  for (const auto& icon : Assets::images.icons.values()) vectors.push_back(icon.path);
  for (const auto& picture : Assets::svg.values()) vectors.push_back(picture.path);
  EXPECT_EQ(bitmaps.size(), 8u);
  EXPECT_EQ(vectors.size(), 28u);

  for (const auto& path : bitmaps) {
    const auto file = resolveAssetPath(path);
    ASSERT_TRUE(file) << path;
    EXPECT_EQ(fs::path(*file), programDir / path);
    auto pixbuf = Gdk::Pixbuf::create_from_file(*file);
    EXPECT_GT(pixbuf->get_width(), 0) << path;
  }
  for (const auto& path : vectors) {
    const auto file = resolveAssetPath(path);
    ASSERT_TRUE(file) << path;
    EXPECT_EQ(fs::path(*file), programDir / path);
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file->c_str(), &error);
    ASSERT_NE(handle, nullptr) << path;
    gdouble w = 0, h = 0;
    EXPECT_TRUE(rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) << path;
    EXPECT_GT(w * h, 0) << path;
    g_object_unref(handle);
  }
  EXPECT_EQ(Assets::images.veltaroNativeSplashLogo.provider(),
            resolveAssetPath("assets/images/veltaro_native_splash_logo.png"));
}

TEST(AssetCatalogue, APictureDecodedForAViewThatIsGoneServesTheNextViewAtOnce) {
  test::UiTester toolkit;
  // Each view is dropped as soon as it is made, before its decode can finish; once one decode
  // has finished, a new view has the picture's own size from the start.
  EXPECT_TRUE(test::pumpUntil([] {
    Gtk::Widget* view = Assets::images.icons.volumeScanner.svg();
    int width = 0;
    int height = 0;
    view->get_size_request(width, height);
    delete view;
    return width > 0 && height > 0;
  }));
}

// A picture shown once is decoded for its view alone: a later view of it, shared or not, does
// not find it kept, and it does not take a kept one either.
TEST(AssetCatalogue, APictureNotSharedIsDecodedForItsViewAlone) {
  test::UiTester t;
  const AssetGenImage& logo = Assets::images.veltaroNativeSplashLogo;
  auto sized = [](Gtk::Widget* view) {
    int width = 0, height = 0;
    view->get_size_request(width, height);
    return width > 0 && height > 0;
  };
  std::unique_ptr<Gtk::Widget> once(logo.image({.shared = false}));
  EXPECT_FALSE(sized(once.get()));
  ASSERT_TRUE(t.pumpUntil([&] { return sized(once.get()); }));
  std::unique_ptr<Gtk::Widget> again(logo.image({.shared = false}));
  EXPECT_FALSE(sized(again.get()));
  std::unique_ptr<Gtk::Widget> shared(logo.image());
  EXPECT_FALSE(sized(shared.get()));  // nothing was kept for it
  ASSERT_TRUE(t.pumpUntil([&] { return sized(shared.get()) && sized(again.get()); }));
  std::unique_ptr<Gtk::Widget> later(logo.image());
  EXPECT_TRUE(sized(later.get()));  // the shared one was kept
  std::unique_ptr<Gtk::Widget> alone(logo.image({.shared = false}));
  EXPECT_FALSE(sized(alone.get()));
}

TEST(AssetCatalogue, PathsOutsideTheAssetsOrMissingFilesResolveToNothing) {
  for (const char* path : {"assets/images/nope.png", "assets/../CMakeLists.txt", "/etc/passwd",
                           "app/core/gen/assets.h", "assets/images/./google.png", ""}) {
    EXPECT_FALSE(resolveAssetPath(path)) << path;
  }
}

TEST(AssetCatalogue, PicturesFillTheirBoxInTheGivenColourAndAMissingOneStaysEmpty) {
  test::UiTester t;
  const SvgGenImage missingSvg{"assets/svg/missing.svg"};
  const AssetGenImage missingBitmap{"assets/images/missing.png"};
  auto* icon = Assets::images.icons.watchlist.svg(
      {.width = 48, .height = 48, .color = Color::hex(0xE63946)});
  auto* logo = Assets::images.veltaroLogo.image({.width = 64, .cacheWidth = 128});
  auto* gone = missingSvg.svg({.width = 24, .height = 24});
  auto* goneBitmap = missingBitmap.image({.width = 40, .height = 30});
  for (auto* w : {icon, logo, gone, goneBitmap}) w->set_halign(Gtk::ALIGN_START);
  t.mount(ui::column({icon, logo, gone, goneBitmap}));
  ASSERT_TRUE(t.pumpUntil([&] { return !opaqueColours(drawn(icon)).empty(); }));
  ASSERT_TRUE(t.pumpUntil([&] { return logo->get_allocated_height() == 64; }));

  EXPECT_EQ(opaqueColours(drawn(icon)), std::set<std::uint32_t>{0xFFE63946});
  EXPECT_TRUE(opaqueColours(drawn(logo)).count(0xFF009E72));  // the logo's green, 64 x 64
  EXPECT_EQ(logo->get_allocated_width(), 64);
  t.pump();
  EXPECT_TRUE(opaqueColours(drawn(gone)).empty());
  EXPECT_EQ(goneBitmap->get_allocated_width(), 40);
  EXPECT_EQ(goneBitmap->get_allocated_height(), 30);
}

// Runs the rest of a scope from another working folder, then goes back.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : back_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(back_); }

 private:
  fs::path back_;
};

// A program started from anywhere finds its pictures: every asset path the app names is in the
// catalogue (or, the tray icon, resolved as the catalogue resolves it), and the plain image view
// finds an asset path too.
TEST(AssetCatalogue, EveryAssetPathTheAppNamesIsFoundFromAnyWorkingFolder) {
  test::UiTester toolkit;
  std::set<std::string> catalogue;
  for (const auto& image : Assets::images.values()) catalogue.insert(image.path);
  for (const auto& icon : Assets::images.icons.values()) catalogue.insert(icon.path);
  for (const auto& picture : Assets::svg.values()) catalogue.insert(picture.path);

  std::set<std::string> named;
  const std::regex file(R"(assets/[A-Za-z0-9_/-]+\.[a-z]+)");
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(test::sourceDir()) / "app")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cc" && ext != ".h")) continue;
    if (entry.path().parent_path().filename() == "gen") continue;  // the catalogue itself
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (auto at = source.find("\"assets/"); at != std::string::npos;
         at = source.find("\"assets/", at + 1)) {
      const auto end = source.find('"', at + 1);
      const std::string path = source.substr(at + 1, end - at - 1);
      if (std::regex_match(path, file)) named.insert(path);
    }
  }
  ASSERT_FALSE(named.empty());

  test::TempDir elsewhere;
  InFolder cd(elsewhere.path());
  for (const auto& path : named) {
    EXPECT_TRUE(catalogue.count(path) || path.starts_with("assets/tray/")) << path;
    EXPECT_TRUE(resolveAssetPath(path)) << path;
  }
  for (const auto& path : catalogue) EXPECT_TRUE(resolveAssetPath(path)) << path;

  std::unique_ptr<Gtk::Widget> view(ui::image("assets/svg/smart_money.svg", 24, 24));
  EXPECT_NE(dynamic_cast<Gtk::Image*>(view.get()), nullptr);
  std::unique_ptr<Gtk::Widget> missing(ui::image("assets/svg/missing.svg", 24, 24));
  EXPECT_EQ(dynamic_cast<Gtk::Image*>(missing.get()), nullptr);
}

}  // namespace
}  // namespace veltaro
