#include "platform/system_reason.h"
#include "platform/wide_text_win32.h"

namespace kavelin {

std::string SystemReason(int error) {
  switch (static_cast<DWORD>(error)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return "Datei oder Verzeichnis nicht gefunden";
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return "Netzwerkpfad nicht gefunden";
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR: return "Netzwerkverbindung unterbrochen";
    case ERROR_SEM_TIMEOUT: return "Zeitüberschreitung der Verbindung zum Server";
    case ERROR_REM_NOT_LIST:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE: return "Der Server ist nicht erreichbar";
    case ERROR_ACCESS_DENIED: return "Zugriff verweigert";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "Datei wird gerade von einem anderen Prozess benutzt";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "Datei existiert bereits";
    case ERROR_DIRECTORY_NOT_SUPPORTED: return "Ist ein Verzeichnis";
    case ERROR_DIRECTORY: return "Ungültiger Verzeichnisname";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "Kein Speicherplatz mehr auf dem Datenträger";
    case ERROR_DISK_QUOTA_EXCEEDED: return "Speicherkontingent überschritten";
    case ERROR_WRITE_PROTECT: return "Datenträger ist schreibgeschützt";
    case ERROR_NOT_READY: return "Laufwerk nicht bereit";
    case ERROR_INVALID_NAME: return "Ungültiger Dateiname";
    case ERROR_BAD_DEV_TYPE: return "Ungültiger Gerätetyp (ein Gerätename wie NUL oder COM1)";
    case ERROR_BAD_FILE_TYPE: return "Keine gewöhnliche Datei";
    case ERROR_FILENAME_EXCED_RANGE: return "Dateiname zu lang";
    case ERROR_DIR_NOT_EMPTY: return "Verzeichnis nicht leer";
    case ERROR_NOT_SAME_DEVICE: return "Verschieben über Laufwerksgrenzen hinweg";
    case ERROR_NO_UNICODE_TRANSLATION: return "Ungültige Zeichen im Pfad";
    case ERROR_INVALID_PARAMETER: return "Ungültiges Argument";
    case ERROR_TOO_MANY_OPEN_FILES: return "Zu viele offene Dateien";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Nicht genügend Speicher";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return "Ein-/Ausgabefehler";
    default: break;
  }
  return "Systemfehler " + std::to_string(static_cast<unsigned long>(error));
}

}  // namespace kavelin
