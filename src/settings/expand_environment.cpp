#include "settings/expand_environment.h"

#include "platform/environment.h"

namespace kavelin {

std::string ExpandEnvironment(const std::string& text, const EnvironmentLookup& lookup) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('%', at);
    if (open == std::string::npos) break;
    out.append(text, at, open - at);
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string::npos) {
      at = open;
      break;
    }
    const std::string name = text.substr(open + 1, close - open - 1);
    std::optional<std::string> value;
    if (!name.empty()) value = lookup ? lookup(name) : EnvironmentValue(name);
    if (value) {
      out += *value;
      at = close + 1;
    } else {
      // Kept as written; the closing % may begin a name of its own.
      out.append(text, open, close - open);
      at = close;
    }
  }
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace kavelin
