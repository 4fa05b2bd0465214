#include "updater/updater_settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "updater_settings_builtin.hpp"

namespace torvane::updater {

glib::Result<UpdaterSettings> parse_updater_settings(std::string_view json) {
  auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object())
    return glib::Fail{std::string("the updater settings are not a JSON object")};
  UpdaterSettings settings;
  for (auto [key, field] : {std::pair{"manifestUrl", &settings.manifest_url},
                            std::pair{"publicKey", &settings.public_key}}) {
    auto it = parsed.find(key);
    if (it == parsed.end() || !it->is_string())
      return glib::Fail{std::string("the updater settings have no text `") + key + "`"};
    *field = it->get<std::string>();
  }
  if (auto ca = parsed.find("caFile"); ca != parsed.end()) {
    if (!ca->is_string())
      return glib::Fail{std::string("the updater settings' `caFile` is not a text")};
    settings.ca_file = ca->get<std::string>();
  }
  return settings;
}

glib::Result<UpdaterSettings> load_updater_settings(const char* override_path) {
  if (!override_path || !*override_path) return parse_updater_settings(kBuiltInUpdaterSettings);
  std::ifstream file(override_path);
  std::ostringstream text;
  if (!(text << file.rdbuf()))
    return glib::Fail{std::string("cannot read the updater settings in ") + override_path};
  auto settings = parse_updater_settings(text.str());
  if (!settings) return glib::Fail{settings.error() + " (" + override_path + ")"};
  return settings;
}

}  // namespace torvane::updater
