// A tab that brings the cards' namespace into its own, without including their header.
namespace app::art {

int i_cards();

}  // namespace app::art

namespace app {

using namespace art;

int j_tab() {
  return i_cards();
}

}  // namespace app
