#include "run/command_line.h"

#include <optional>
#include <set>
#include <sstream>

namespace kavelin {
namespace {

constexpr char kLogOption[] = "--log=";
constexpr char kIniOption[] = "--ini=";
constexpr char kTimeoutOption[] = "--timeout=";
constexpr char kTroubleCloseOption[] = "--trouble-close=";
constexpr char kEventLogOption[] = "--event-log=all";
constexpr char kUsage[] =
    "Aufruf: kavelin [--ini=DATEI] [--log=DATEI] [--timeout=SEKUNDEN] [--trouble-close=SEKUNDEN]\n"
    "               [--event-log=all] [--dry-run | --no-window] | --help | --version";

CommandLine Refused(std::string why) {
  CommandLine line;
  line.action = CommandLine::Action::kRefused;
  line.refusal = std::move(why) + "\n" + kUsage;
  return line;
}

// Not given (yet): told apart from every value an option can take.
constexpr int kUnset = -2;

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

// Whole seconds from `least` to a day, as "--option=" with them; a typo must
// not wait for ever. False when it is not that option.
bool TakeSeconds(const std::string& argument, const char* option, int least, int* seconds, CommandLine* refused) {
  if (argument.rfind(option, 0) != 0) return false;
  if (*seconds != kUnset) {
    *refused = Refused(std::string(option) + " ist mehrfach angegeben; es gilt nur eine Angabe.");
    return true;
  }
  const std::string value = argument.substr(std::string(option).size());
  const bool digits = !value.empty() && value.size() <= 5 && value.find_first_not_of("0123456789") == std::string::npos;
  const int given = digits ? std::stoi(value) : -1;
  if (given < least || given > 86400) {
    *refused = Refused("Bei " + std::string(option) + " steht eine ganze Zahl von Sekunden, " + std::to_string(least) +
                       " bis 86400: " + argument);
  } else {
    *seconds = given;
  }
  return true;
}

}  // namespace

// One rule for every option: each is given once at most, and the whole line
// is understood or refused, whatever its order; --help and --version are
// answered only for a line understood.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool slashOptions) {
  CommandLine line;
  line.timeoutSeconds = kUnset;
  line.troubleCloseSeconds = kUnset;
  std::optional<CommandLine::Action> asked;
  std::set<std::string> flags;
  const auto once = [&](const std::string& flag) { return flags.insert(flag).second; };
  for (const std::string& argument : arguments) {
    const bool help = argument == "--help" || argument == "-h" || (slashOptions && argument == "/?");
    if (help || argument == "--version") {
      if (!once(help ? "--help" : argument)) return Refused(argument + " ist mehrfach angegeben.");
      if (!asked) asked = help ? CommandLine::Action::kHelp : CommandLine::Action::kVersion;
      continue;
    }
    CommandLine refused;
    if (TakeFile(argument, kLogOption, "Protokolldatei", &line.logFile, &refused) ||
        TakeFile(argument, kIniOption, "Einstellungsdatei", &line.settingsFile, &refused)) {
      if (refused.action == CommandLine::Action::kRefused) return refused;
      continue;
    }
    if (TakeSeconds(argument, kTimeoutOption, 1, &line.timeoutSeconds, &refused) ||
        TakeSeconds(argument, kTroubleCloseOption, 0, &line.troubleCloseSeconds, &refused)) {
      if (refused.action == CommandLine::Action::kRefused) return refused;
      continue;
    }
    bool* flag = argument == kEventLogOption ? &line.eventLogAll
                 : argument == "--dry-run"   ? &line.dryRun
                 : argument == "--no-window" ? &line.noWindow
                                             : nullptr;
    if (flag) {
      if (!once(argument)) return Refused(argument + " ist mehrfach angegeben.");
      *flag = true;
      continue;
    }
    line.action = CommandLine::Action::kRefused;
    line.refusal = "Unbekannte Angabe auf der Befehlszeile: " + argument + "\n" + kUsage;
    return line;
  }
  if (line.timeoutSeconds == kUnset) line.timeoutSeconds = kDefaultTimeoutSeconds;
  if (line.troubleCloseSeconds == kUnset) line.troubleCloseSeconds = -1;
  // A dry run shows no window anyway: --no-window beside it changes nothing.
  if (asked) line.action = *asked;
  return line;
}

std::string HelpText() {
  return std::string(kUsage) +
         "\n\n"
         "Gleicht die config.sup, die config.pro und die persönliche config.pro dieses\n"
         "Arbeitsplatzes mit den Vorlagen auf dem Server ab und hält das Plot- und das\n"
         "Trailverzeichnis sauber. Die Pfade stehen in kavelin.ini neben dem Programm\n"
         "(siehe auch INFO im Programmfenster); %NAME% in einer Zeile wird durch den\n"
         "Wert der Umgebungsvariablen NAME ersetzt (z. B. %USERNAME%). Die acht Zeilen:\n"
         "  1  config.sup auf dem Server\n"
         "  2  config.pro auf dem Server\n"
         "  3  persönliche config.pro auf dem Server\n"
         "  4  die lokale config.sup\n"
         "  5  die lokale config.pro\n"
         "  6  die lokale persönliche config.pro\n"
         "  7  Plotverzeichnis (plot_file_dir)\n"
         "  8  Trailverzeichnis (Trail_dir)\n"
         "\n"
         "  --ini=DATEI  DATEI statt kavelin.ini neben dem Programm lesen, z. B. eine\n"
         "               zentrale Datei auf dem Server; sie wird nie angelegt\n"
         "  --log=DATEI  jede Zeile der Standardausgabe auch an DATEI anhängen (UTF-8)\n"
         "  --timeout=SEKUNDEN\n"
         "               so lange höchstens auf den Server warten (Vorgabe " +
         std::to_string(kDefaultTimeoutSeconds) +
         "); antwortet\n"
         "               er nicht, bleiben die lokalen Dateien, wie sie sind\n"
         "  --trouble-close=SEKUNDEN\n"
         "               ein Fenster, das Fehler zeigt, schließt sich nach so vielen\n"
         "               Sekunden selbst (Vorgabe: es bleibt offen, bis EXIT gedrückt\n"
         "               wird); für Anmeldeskripte, die auf das Programm warten\n"
         "  --event-log=all\n"
         "               auch einen Start ohne Fehler ins Ereignisprotokoll (Windows, Quelle\n"
         "               Kavelin) bzw. ins Systemprotokoll (syslog) schreiben; Fehler\n"
         "               stehen dort immer\n"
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

std::string HelpBoxText() {
  std::string box, line;
  std::istringstream lines(HelpText());
  // What the last line was: a term alone, whose text comes below it, or a
  // text that an indented line goes on.
  enum { kNothing, kTerm, kText } last = kNothing;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) {
      box += "\n";
      last = kNothing;
    } else if (at >= 5 && last == kTerm) {
      box += "    " + line.substr(at) + "\n";
      last = kText;
    } else if (at >= 5 && last == kText) {
      box.back() = ' ';
      box += line.substr(at) + "\n";
    } else if (line.compare(at, 2, "--") == 0) {
      // "  --ini=DATEI  what it does": the term, and below it what it does.
      const std::size_t gap = line.find("  ", at);
      const std::size_t text = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
      box += line.substr(at, gap == std::string::npos ? gap : gap - at) + "\n";
      last = kTerm;
      if (text != std::string::npos) {
        box += "    " + line.substr(text) + "\n";
        last = kText;
      }
    } else {
      box += line.substr(at) + "\n";
      last = kText;
    }
  }
  return box;
}

std::string VersionText() { return std::string("kavelin ") + KAVELIN_VERSION; }

}  // namespace kavelin
