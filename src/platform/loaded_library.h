#pragma once

#include <string>

namespace kavelin {

// A library loaded while the program runs (Linux: dlopen): null, with the
// system's words in `whyNot`, when it cannot be loaded; it stays loaded.
void* LoadLibraryAt(const std::string& path, std::string& whyNot);
// The address of `name` in a loaded library, or null.
void* LibrarySymbol(void* library, const char* name);

}  // namespace kavelin
