#pragma once

// The settings form's fields in screen order and what a save writes.

#include <array>
#include <optional>
#include <string>

#include "app/core/models/app_config_model.h"

namespace veltaro {

enum class SettingsFieldKind { text, phone, email, web, about };

struct SettingsField {
  std::string section;  // the heading before it, "" inside a section
  std::string sectionIcon;
  std::string label;
  std::string hint;
  std::string icon;
  SettingsFieldKind kind = SettingsFieldKind::text;
  std::string AppConfigModel::*member = nullptr;
};

inline constexpr std::size_t kSettingsFieldCount = 9;
const std::array<SettingsField, kSettingsFieldCount>& settingsFields();

// The record a save writes: each field's text trimmed.
AppConfigModel settingsFromFields(const std::array<std::string, kSettingsFieldCount>& texts);

// A web-address field's check: empty passes, anything but an http or https address is refused.
std::optional<std::string> settingsAddressCheck(const std::string& text);

}  // namespace veltaro
