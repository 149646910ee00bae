// A chart with a helper named like the one the cards' header brings in.
namespace app {
namespace {

int rect(int side) {
  return side * side;
}

}  // namespace

int k_chart() {
  return rect(3);
}

}  // namespace app
