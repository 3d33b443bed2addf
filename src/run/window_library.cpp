// The Linux program's window is kavelin-window.so: beside the program in
// its build, in ../lib/kavelin where it is installed. Only those two places,
// both the program's own: nothing from the environment decides what code a
// start loads.
#include <cstring>

#include "platform/copy_calls.h"
#include "platform/loaded_library.h"
#include "platform/paths.h"
#include "run/window_source.h"

namespace kavelin {

WindowedStart ProgramWindow(std::string& whyNot) {
  const std::string directory = ApplicationDirectory();
  std::string path = directory + "/kavelin-window.so";
  if (!copy_calls::NameExists(path)) path = directory + "/../lib/kavelin/kavelin-window.so";
  if (!copy_calls::NameExists(path)) {
    whyNot = "die Fensterbibliothek kavelin-window.so fehlt";
    return nullptr;
  }
  std::string error;
  void* library = LoadLibraryAt(path, error);
  if (!library) {
    whyNot = "die Fensterbibliothek ist nicht zu laden: " + error;
    return nullptr;
  }
  const auto* version = static_cast<const char*>(LibrarySymbol(library, kWindowVersion));
  void* entry = LibrarySymbol(library, kWindowEntry);
  if (!version || !entry || std::strcmp(version, KAVELIN_VERSION) != 0) {
    whyNot = "die Fensterbibliothek " + path + " gehört zu einer anderen Version (" +
             (version ? version : "unbekannt") + ")";
    return nullptr;
  }
  return reinterpret_cast<WindowedStart>(entry);
}

}  // namespace kavelin
