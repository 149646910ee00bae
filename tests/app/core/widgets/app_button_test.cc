// The dialogs' button: only the filled types cast a shadow, in the background's colour at 30 %
// whether the button is enabled or not.
#include "app/core/widgets/app_button.h"

#include <gtest/gtest.h>

namespace veltaro {
namespace {

TEST(AppButtonLook, FilledTypesCastTheirBackgroundAtThirtyPercent) {
  struct Case {
    ButtonType type;
    bool enabled;
    double fillAlpha;
    bool shadow;
  };
  for (const Case& c :
       {Case{ButtonType::primary, true, 1.0, true}, Case{ButtonType::primary, false, 0.5, true},
        Case{ButtonType::secondary, false, 0.5, true}, Case{ButtonType::outline, false, 0.0, false},
        Case{ButtonType::text, true, 0.0, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.enabled);
    const AppButtonLook look = appButtonLook(c.type, c.enabled);
    ASSERT_TRUE(look.box.color);
    EXPECT_DOUBLE_EQ(look.box.color->alpha, c.fillAlpha);
    ASSERT_EQ(look.box.shadows.size(), c.shadow ? 1u : 0u);
    if (!c.shadow) continue;
    const Shadow& s = look.box.shadows[0];
    EXPECT_EQ(s.color.rgb, look.box.color->rgb);
    EXPECT_DOUBLE_EQ(s.color.alpha, 0.3);
  }
}

}  // namespace
}  // namespace veltaro
