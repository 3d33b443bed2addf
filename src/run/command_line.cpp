#include "run/command_line.h"

namespace kavelin {
namespace {

constexpr char kLogOption[] = "--log=";
constexpr char kIniOption[] = "--ini=";
constexpr char kTimeoutOption[] = "--timeout=";
constexpr char kUsage[] =
    "Aufruf: kavelin [--ini=DATEI] [--log=DATEI] [--timeout=SEKUNDEN] [--dry-run | --no-window]\n"
    "       | --help | --version";

CommandLine Refused(std::string why) {
  CommandLine line;
  line.action = CommandLine::Action::kRefused;
  line.refusal = std::move(why) + "\n" + kUsage;
  return line;
}

// "--log=" and "--ini=": the file named, once. `what` is the file's kind.
bool TakeFile(const std::string& argument, const char* option, const char* what, std::string* file,
              CommandLine* refused) {
  const std::string prefix(option);
  if (argument.rfind(prefix, 0) != 0) return false;
  // Two would leave one of them silently unused.
  if (!file->empty()) {
    *refused = Refused(prefix + " ist mehrfach angegeben; es gilt nur eine " + what + ".");
  } else if (argument.size() == prefix.size()) {
    *refused = Refused("Bei " + prefix + " fehlt der Name der " + what + ".");
  } else {
    *file = argument.substr(prefix.size());
  }
  return true;
}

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
    CommandLine refused;
    if (TakeFile(argument, kLogOption, "Protokolldatei", &line.logFile, &refused) ||
        TakeFile(argument, kIniOption, "Einstellungsdatei", &line.settingsFile, &refused)) {
      if (refused.action == CommandLine::Action::kRefused) return refused;
      continue;
    }
    if (argument.rfind(kTimeoutOption, 0) == 0) {
      const std::string value = argument.substr(sizeof kTimeoutOption - 1);
      // Whole seconds, a day at most: a typo must not wait for ever.
      const bool digits =
          !value.empty() && value.size() <= 5 && value.find_first_not_of("0123456789") == std::string::npos;
      const int seconds = digits ? std::stoi(value) : 0;
      if (seconds < 1 || seconds > 86400) {
        return Refused("Bei --timeout= steht eine ganze Zahl von Sekunden, 1 bis 86400: " + argument);
      }
      line.timeoutSeconds = seconds;
      continue;
    }
    if (argument == "--dry-run") {
      line.dryRun = true;
      continue;
    }
    if (argument == "--no-window") {
      line.noWindow = true;
      continue;
    }
    line.action = CommandLine::Action::kRefused;
    line.refusal = "Unbekannte Angabe auf der Befehlszeile: " + argument + "\n" + kUsage;
    return line;
  }
  // A dry run shows no window anyway; asking for both is a mistake.
  if (line.dryRun && line.noWindow) return Refused("--dry-run und --no-window schließen einander aus.");
  return line;
}

std::string HelpText() {
  return std::string(kUsage) +
         "\n\n"
         "Gleicht die config.sup, die config.pro und die persönliche config.pro dieses\n"
         "Arbeitsplatzes mit den Vorlagen auf dem Server ab und hält das Plot- und das\n"
         "Trailverzeichnis sauber. Die Pfade stehen in kavelin.ini neben dem Programm\n"
         "(acht Zeilen, siehe INFO im Programmfenster); %NAME% in einer Zeile wird\n"
         "durch den Wert der Umgebungsvariablen NAME ersetzt (z. B. %USERNAME%).\n"
         "\n"
         "  --ini=DATEI  DATEI statt kavelin.ini neben dem Programm lesen, z. B. eine\n"
         "               zentrale Datei auf dem Server; sie wird nie angelegt\n"
         "  --log=DATEI  jede Zeile der Standardausgabe auch an DATEI anhängen (UTF-8)\n"
         "  --timeout=SEKUNDEN\n"
         "               so lange höchstens auf den Server warten (Vorgabe 30); antwortet\n"
         "               er nicht, bleiben die lokalen Dateien, wie sie sind\n"
         "  --dry-run    Probelauf: zeigen, was ein Start täte, ohne etwas zu ändern\n"
         "  --no-window  ohne Fenster laufen; Rückfragen werden mit Nein beantwortet\n"
         "               (so auch, wenn kein Fenster gezeigt werden kann)\n"
         "  --help       diese Hilfe (unter Windows auch /?)\n"
         "  --version    die Version\n"
         "\n"
         "Wird eine Konfigurationsdatei durch eine andere ersetzt, bleibt ihre vorige\n"
         "Fassung als <Name>.bak daneben liegen (eine Generation).\n"
         "\n"
         "Rückgabewert:\n"
         "  0  alles, was der Lauf versucht hat, hat geklappt\n"
         "  1  der Lauf ist durch, aber etwas fehlte oder schlug fehl (Serverdatei,\n"
         "     Server antwortet nicht, Kopie, Ersatzverzeichnis, Löschen)\n"
         "  2  Abbruch vor dem Kopieren: kavelin.ini fehlt, ist unlesbar oder unvollständig\n"
         "  3  die Befehlszeile wurde nicht verstanden; es wurde nichts getan\n"
         "Beim Probelauf ist es der Rückgabewert, den ein Start voraussichtlich hätte.\n";
}

std::string VersionText() { return std::string("kavelin ") + KAVELIN_VERSION; }

}  // namespace kavelin
