#pragma once

#include <optional>
#include <string>

namespace kavelin {

// Where a working directory goes when the configured one is missing, ending
// in a separator: either given as it is, or the system's, which is looked up
// only when first asked for. Finding the system's means asking the user
// database, and most starts find both configured directories and never ask.
class FallbackPath {
 public:
  // Implicit: a given path stands for itself.
  FallbackPath(std::string path);

  // The system's fallback directory called `name` ("plot", "trail").
  static FallbackPath OfSystem(std::string name);

  const std::string& Get() const;

 private:
  FallbackPath() = default;

  std::string name_;
  mutable std::optional<std::string> path_;
};

}  // namespace kavelin
