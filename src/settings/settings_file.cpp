#include "settings/settings_file.h"

#include <cstdint>

#include "platform/paths.h"
#include "settings/readfile.h"

namespace kavelin {

std::string SettingsPath(const std::string& applicationDirectory) {
  return JoinPath(applicationDirectory, "kavelin.ini");
}

namespace {

// "7", "7 und 8", "2, 5 und 6".
std::string Enumerate(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " und " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

}  // namespace

std::string SettingsGaps::Describe() const {
  std::string text;
  if (!missing.empty()) {
    text += (missing.size() == 1 ? "Zeile " : "Zeilen ") + Enumerate(missing) +
            (missing.size() == 1 ? " fehlt" : " fehlen");
  }
  if (!empty.empty()) {
    if (!text.empty()) text += "; ";
    text += (empty.size() == 1 ? "Zeile " : "Zeilen ") + Enumerate(empty) + (empty.size() == 1 ? " ist" : " sind") +
            " leer";
  }
  return text + ".";
}

Settings ReadSettings(const std::string& path, FileSystem& fs, SettingsGaps* gaps, const EnvironmentLookup& lookup,
                      const Deadline& deadline) {
  *gaps = SettingsGaps{};
  const std::vector<std::optional<std::string>> lines = ReadFirstLines(8, path, fs, deadline);
  Settings settings;
  auto line = [&](std::int32_t n) {
    const std::optional<std::string>& value = lines[static_cast<std::size_t>(n - 1)];
    settings.written[static_cast<std::size_t>(n - 1)] = value.value_or(std::string());
    const std::string expanded = value ? ExpandEnvironment(*value, lookup) : std::string();
    if (!value) {
      gaps->missing.push_back(n);
    } else if (expanded.empty() && n <= 6) {
      gaps->empty.push_back(n);
    }
    return expanded;
  };
  settings.serverSup = line(1);
  settings.serverPro = line(2);
  settings.serverHome = line(3);
  settings.localSup = line(4);
  settings.localPro = line(5);
  settings.localHome = line(6);
  settings.plotDir = line(7);
  settings.trailDir = line(8);
  return settings;
}

}  // namespace kavelin
