#include <dlfcn.h>

#include "platform/loaded_library.h"

namespace kavelin {

void* LoadLibraryAt(const std::string& path, std::string& whyNot) {
  // Bound as the program's own libraries are, symbol by symbol when first
  // called; its symbols for it alone.
  void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    const char* error = ::dlerror();
    whyNot = error ? error : path;
  }
  return library;
}

void* LibrarySymbol(void* library, const char* name) { return ::dlsym(library, name); }

}  // namespace kavelin
