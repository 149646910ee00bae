#pragma once

// The rules of the desktop form kit that need no display.

#include <optional>
#include <string>

#include "app/desk_kit/kit/desk_number_rule.h"

namespace veltaro {

// The rule of the kit's number fields: a number of 0 or more, with a fraction when `decimal`.
// What is typed or pasted stays as typed; a text the rule refuses ("-3", "1e99", "12.3.4",
// "1,2", "12.5" where only whole numbers go) reads as no number; "1,234.50" reads as 1234.5.
DeskNumberRule deskFormNumberRule(bool decimal);
// The line under a number field holding `text`: the caller's `error` when it gives one, else the
// line of `rule` when it refuses the text, else none.
std::optional<std::string> deskFormNumberMessage(const std::string& text,
                                                 const DeskNumberRule& rule,
                                                 const std::optional<std::string>& error);
// The same under `deskFormNumberRule(decimal)`.
std::optional<std::string> deskFormNumberMessage(const std::string& text, bool decimal,
                                                 const std::optional<std::string>& error);

}  // namespace veltaro
