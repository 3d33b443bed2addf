#include <cerrno>
#include <cstring>

#include "platform/system_reason.h"

namespace kavelin {

std::string SystemReason(int error) {
  switch (error) {
    case ENOENT: return "Datei oder Verzeichnis nicht gefunden";
    case EACCES: return "Zugriff verweigert";
    case EPERM: return "Vorgang nicht erlaubt";
    case EEXIST: return "Datei existiert bereits";
    case EISDIR: return "Ist ein Verzeichnis";
    case ENOTDIR: return "Ist kein Verzeichnis";
    case ENOSPC: return "Kein Speicherplatz mehr auf dem Datenträger";
    case EDQUOT: return "Speicherkontingent überschritten";
    case EROFS: return "Dateisystem ist schreibgeschützt";
    case EBUSY: return "Gerät oder Ressource belegt";
    case EIO: return "Ein-/Ausgabefehler";
    case ENAMETOOLONG: return "Dateiname zu lang";
    case ELOOP: return "Zu viele Ebenen symbolischer Verknüpfungen";
    case EMFILE:
    case ENFILE: return "Zu viele offene Dateien";
    case ENOTEMPTY: return "Verzeichnis nicht leer";
    case EXDEV: return "Verknüpfung über Dateisystemgrenzen hinweg";
    case EINVAL: return "Ungültiges Argument";
    case ETXTBSY: return "Datei wird gerade benutzt";
    case ENOMEM: return "Nicht genügend Speicher";
    case EFBIG: return "Datei zu groß (Größenbegrenzung überschritten)";
    // A share that went away: in words an administrator can act on.
    case ENOTCONN: return "Keine Verbindung zum Server";
    case ESTALE: return "Die Datei auf dem Server ist nicht mehr erreichbar (veraltetes Handle)";
    case ETIMEDOUT: return "Zeitüberschreitung der Verbindung zum Server";
    case EHOSTDOWN: return "Der Server ist nicht in Betrieb";
    case EHOSTUNREACH: return "Der Server ist nicht erreichbar";
    case ENETDOWN:
    case ENETUNREACH: return "Das Netzwerk ist nicht erreichbar";
    case ECONNRESET:
    case ECONNABORTED: return "Die Verbindung zum Server wurde unterbrochen";
    case ECONNREFUSED: return "Der Server hat die Verbindung abgelehnt";
    default: break;
  }
  return std::string("Systemfehler ") + std::to_string(error) + " (" + std::strerror(error) + ")";
}

}  // namespace kavelin
