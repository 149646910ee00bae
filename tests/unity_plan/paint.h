// A drawing helper, brought by name into the namespace of the cards that use it.
#pragma once

namespace app::draw {

int rect(int side);

}  // namespace app::draw

namespace app::art {

using draw::rect;

}  // namespace app::art
