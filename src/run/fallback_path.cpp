/*
 * Resolves the name on the first Get and answers from path_ afterwards.
 */
#include "run/fallback_path.h"

#include <utility>

#include "platform/paths.h"

namespace kavelin {

FallbackPath::FallbackPath(std::string path) : path_(std::move(path)) {}

FallbackPath FallbackPath::OfSystem(std::string name) {
  FallbackPath fallback;
  fallback.name_ = std::move(name);
  return fallback;
}

const std::string& FallbackPath::Get() const {
  // Writes under const without a lock, so concurrent first calls need outside synchronisation.
  if (!path_) path_ = FallbackDirectory(name_);
  return *path_;
}

}  // namespace kavelin
