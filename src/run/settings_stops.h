#pragma once

#include <chrono>
#include <string>

#include "copy/far_file.h"
#include "settings/readfile.h"
#include "settings/settings_file.h"

namespace kavelin {

// The texts with which a start stops for its settings file, before it
// touches anything; a dry run tells the same.

inline std::string NotAPlainFileStop(const std::string& path) {
  return "Die Einstellungsdatei " + path + " kann nicht gelesen werden: sie ist keine gewöhnliche Datei";
}

inline std::string NamedFileMissingStop(const std::string& path) {
  return "Die Einstellungsdatei " + path + " ist nicht vorhanden; eine mit --ini= genannte Datei wird nicht angelegt.";
}

// A file on a share that did not answer is told with the time waited.
inline std::string UnreadableStop(const SettingsError& error, std::chrono::milliseconds patience) {
  std::string text = "Die Einstellungsdatei " + error.Path() + " kann nicht gelesen werden: " + error.Reason();
  if (error.Reason() == NoAnswer().reason) {
    text += " (nach " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(patience).count()) +
            " s nicht mehr gewartet)";
  }
  return text;
}

// `linesHelp` says where the eight lines are explained: the window's INFO,
// or without a window the help of the command line.
inline std::string CreatedEmptyStop(const std::string& path, const std::string& linesHelp) {
  return "Die Einstellungsdatei " + path + " wurde leer angelegt; sie braucht ihre acht Zeilen (" + linesHelp + ").";
}

inline std::string IncompleteStop(const std::string& path, const SettingsGaps& gaps, const std::string& linesHelp) {
  return "Die Einstellungsdatei " + path + " ist unvollständig: " + gaps.Describe() + " Sie braucht acht Zeilen (" +
         linesHelp + ").";
}

inline std::string CrossWiredStop(const std::string& path, const std::string& wiring) {
  return "Die Einstellungsdatei " + path + " ist falsch eingerichtet: " + wiring;
}

}  // namespace kavelin
