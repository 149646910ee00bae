/*
 * Builds the number fields' rule and picks the line shown under a field, leaving the reading
 * itself to `deskNumberRead`.
 */
#include "app/desk_kit/kit/desk_form_rules.h"

namespace veltaro {

DeskNumberRule deskFormNumberRule(bool decimal) {
  return {.decimal = decimal};
}

std::optional<std::string> deskFormNumberMessage(const std::string& text,
                                                 const DeskNumberRule& rule,
                                                 const std::optional<std::string>& error) {
  // The optional is tested, not its text, so even an empty error wins and the typed text is then
  // not read.
  if (error) return error;
  const DeskNumberRead read = deskNumberRead(text, rule);
  if (read.valid) return std::nullopt;
  return read.message;
}

std::optional<std::string> deskFormNumberMessage(const std::string& text, bool decimal,
                                                 const std::optional<std::string>& error) {
  return deskFormNumberMessage(text, deskFormNumberRule(decimal), error);
}

}  // namespace veltaro
