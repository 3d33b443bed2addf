#pragma once

#include <string>

// Every plain file of the directory unlinked, hidden ones left: the shortest
// in-process code that empties a working directory.
void EmptyInProcess(const std::string& dir);
