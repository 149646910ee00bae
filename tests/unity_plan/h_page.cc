// A page with a helper named like one of the readers.
namespace app {
namespace {

int text() {
  return 1;
}

}  // namespace

int h_page() {
  return text();
}

}  // namespace app
