#include "run/command_line.h"

namespace kavelin {
namespace {

constexpr char kLogOption[] = "--log=";
constexpr char kUsage[] = "Aufruf: kavelin [--log=DATEI] | --help | --version";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool slashOptions) {
  CommandLine line;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h" || (slashOptions && argument == "/?")) {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (argument == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    if (argument.rfind(kLogOption, 0) == 0) {
      // Two would leave one of them silently unused.
      if (!line.logFile.empty()) {
        line.logFile.clear();
        line.action = CommandLine::Action::kRefused;
        line.refusal = std::string("--log= ist mehrfach angegeben; es gilt nur eine Protokolldatei.\n") + kUsage;
        return line;
      }
      line.logFile = argument.substr(sizeof kLogOption - 1);
      if (line.logFile.empty()) {
        line.action = CommandLine::Action::kRefused;
        line.refusal = std::string("Bei --log= fehlt der Name der Protokolldatei.\n") + kUsage;
        return line;
      }
      continue;
    }
    line.action = CommandLine::Action::kRefused;
    line.refusal = "Unbekannte Angabe auf der Befehlszeile: " + argument + "\n" + kUsage;
    return line;
  }
  return line;
}

std::string HelpText() {
  return std::string(kUsage) +
         "\n\n"
         "Gleicht die config.sup, die config.pro und die persönliche config.pro dieses\n"
         "Arbeitsplatzes mit den Vorlagen auf dem Server ab und hält das Plot- und das\n"
         "Trailverzeichnis sauber. Die Pfade stehen in kavelin.ini neben dem Programm\n"
         "(acht Zeilen, siehe INFO im Programmfenster).\n"
         "\n"
         "  --log=DATEI  jede Zeile der Standardausgabe auch an DATEI anhängen (UTF-8)\n"
         "  --help       diese Hilfe (unter Windows auch /?)\n"
         "  --version    die Version\n"
         "\n"
         "Wird eine Konfigurationsdatei durch eine andere ersetzt, bleibt ihre vorige\n"
         "Fassung als <Name>.bak daneben liegen (eine Generation).\n"
         "\n"
         "Rückgabewert:\n"
         "  0  alles, was der Lauf versucht hat, hat geklappt\n"
         "  1  der Lauf ist durch, aber etwas fehlte oder schlug fehl (Serverdatei,\n"
         "     Kopie, Ersatzverzeichnis, Löschen)\n"
         "  2  Abbruch vor dem Kopieren: kavelin.ini fehlt, ist unlesbar oder unvollständig\n"
         "  3  die Befehlszeile wurde nicht verstanden; es wurde nichts getan\n";
}

std::string VersionText() { return std::string("kavelin ") + KAVELIN_VERSION; }

}  // namespace kavelin
