// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/errno_text.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

namespace tvx {

// Turns errno values and exceptions into short German reasons that a caller can place inside a
// sentence of its own. The switch in errnoText holds the wording; exceptionText reduces a lack of
// memory or a system error to an errno value and asks errnoText for it. Neither function keeps
// state, so calls may come in any order.
std::string errnoText(int errnoValue) {
    switch (errnoValue) {
        case EACCES:
        case EPERM: return "keine Berechtigung";
        case EROFS: return "das Dateisystem ist schreibgeschützt";
        case ENOSPC: return "der Datenträger ist voll";
        case EDQUOT: return "das Speicherkontingent ist erschöpft";
        case EFBIG: return "die Datei ist zu groß";
        case EISDIR: return "dort steht ein Verzeichnis";
        // Every write opens with O_NOFOLLOW, which answers a link in the file's place so.
        case ELOOP: return "eine Verknüpfung steht im Weg";
        case ENOENT: return "ein Pfadteil fehlt";
        case ENOTDIR: return "ein Pfadteil ist kein Verzeichnis";
        case ENAMETOOLONG: return "der Name ist zu lang";
        case EEXIST: return "der Name ist schon vergeben";
        case EIO: return "Ein-/Ausgabefehler des Datenträgers";
        case ENOMEM: return "nicht genug Speicher";
        case EMFILE:
        case ENFILE: return "zu viele offene Dateien";
        case EBUSY:
        case ETXTBSY: return "die Datei ist belegt";
        // EWOULDBLOCK is the same number on Linux, so a case of its own beside this one would not
        // compile.
        case EAGAIN: return "die Datei ist gerade nicht verfügbar";
        case ENXIO:
        case ENODEV: return "kein Gerät dahinter";
        case EINTR: return "unterbrochen";
        case EINVAL: return "das Dateisystem kann das nicht";
        case ESTALE: return "die Netzwerkfreigabe ist nicht mehr gültig";
        case ENOTCONN:
        case ENETDOWN:
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ETIMEDOUT: return "das Netzwerk ist nicht erreichbar";
        default: break;
    }
    std::string text = "Systemfehler " + std::to_string(errnoValue);
    // This glibc extension returns null for a number it does not know; the text then ends after
    // the number.
    if (const char* name = ::strerrorname_np(errnoValue)) text += std::string(", ") + name;
    return text;
}

std::string exceptionText(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return errnoText(ENOMEM);
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        const std::error_category& category = system->code().category();
        // Other categories number their errors themselves: a stream failure in iostream_category
        // has the value 1, which the table would read as EPERM.
        if (category == std::generic_category() || category == std::system_category())
            return errnoText(system->code().value());
    }
    return e.what();
}

}  // namespace tvx
