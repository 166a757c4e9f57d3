/*
 * Finds and stores the family's proxy row. The stored values under the family's Updates key are
 * used only when all three are present. Otherwise the settings two browsers keep in the registry
 * are tried in turn, and the row and the optional snapshot take what they report. Saving writes
 * the same three values back under that key. Each registry value name is the protocol name
 * followed by a fixed suffix.
 */
#include "model/proxy.h"

#include <windows.h>

#include "model/context.h"
#include "model/family_keys.h"
#include "registry/regkey.h"
#include "support/bytes.h"

namespace {

enum { kValueNameCapacity = 64 };

const char kInternetSettings[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// protocol + suffix, cut to the capacity.
void valueName(char* name, const char* protocol, const char* suffix) {
    // The name is cut to kValueNameCapacity rather than overflowing.
    copyText(name, kValueNameCapacity, protocol);
    appendText(name, kValueNameCapacity, suffix);
}

bool fromInternetExplorer(bool* enabled, char* server, int* port) {
    // The list is matched against "protocol=", and both the pattern and the list are lowercased so
    // the match ignores case.
    char pattern[kProxyProtocolCapacity + 2];
    copyText(pattern, sizeof pattern, kProxyProtocol);
    appendText(pattern, sizeof pattern, "=");
    CharLowerBuffA(pattern, lstrlenA(pattern));

    RegKey key;
    if (!key.open(HKEY_CURRENT_USER, kInternetSettings, true)) return false;
    DWORD proxyEnable = 0;
    DWORD size = sizeof proxyEnable;
    // Both the enable flag and the server list must be readable, or this source reports nothing.
    if (!key.readBinary("ProxyEnable", &proxyEnable, &size)) return false;
    char list[kProxyListCapacity];
    if (!key.readString("ProxyServer", list, sizeof list)) return false;
    CharLowerBuffA(list, lstrlenA(list));
    bool hasPort = false;
    int listedPort = 0;
    if (!parseProxyServerList(list, sizeof list, pattern, server, kProxyServerCapacity, &hasPort,
                              &listedPort)) {
        return false;
    }
    *enabled = proxyEnable != 0;
    // An entry without a port leaves *port as the caller had it.
    if (hasPort) *port = listedPort;
    return true;
}

bool fromNetscape(bool* enabled, char* server, int* port) {
    char hostName[kValueNameCapacity], portName[kValueNameCapacity];
    valueName(hostName, kProxyProtocol, "_Proxy");
    valueName(portName, kProxyProtocol, "_ProxyPort");
    RegKey key;
    if (!key.open(HKEY_CURRENT_USER, "Software\\Netscape\\Netscape Navigator\\Proxy Information",
                  true)) {
        return false;
    }
    char host[kProxyListCapacity];
    // A missing or empty host means this source has no settings; any host that is present counts
    // as enabled.
    if (!key.readString(hostName, host, sizeof host) || host[0] == '\0') return false;
    *enabled = true;
    copyText(server, kProxyServerCapacity, host);
    DWORD value = 0;
    // The port is optional; without it, *port keeps its value.
    if (key.readDword(portName, &value)) *port = static_cast<int>(value);
    return true;
}

bool browserInstalled() {
    RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE",
                 true) &&
        key.valueExists("")) {
        return true;
    }
    return key.open(HKEY_CLASSES_ROOT, "NetscapeMarkup\\shell\\open\\command", true) &&
           key.valueExists("");
}

}  // namespace

bool detectBrowserProxy(bool* enabled, char* server, int* port) {
    // The sources are tried in order and the first that answers wins; when only browserInstalled
    // answers, none of the outputs is written.
    return fromInternetExplorer(enabled, server, port) || fromNetscape(enabled, server, port) ||
           browserInstalled();
}

void loadProxySetting(BrowserProxySnapshot* snapshot, ProxySetting& setting) {
    const int enabledType = 1;
    char serverName[kValueNameCapacity], portName[kValueNameCapacity],
        typeName[kValueNameCapacity];
    valueName(serverName, kProxyProtocol, "ProxyServer");
    valueName(portName, kProxyProtocol, "ProxyPort");
    valueName(typeName, kProxyProtocol, "ProxyType");

    RegKey key;
    // The stored row is used only when all three values exist; otherwise the browsers decide.
    bool stored = openFamilyKey(key, FamilyUpdates, nullptr, true) && key.valueExists(typeName) &&
                  key.valueExists(serverName) && key.valueExists(portName);
    if (stored) {
        // A value of another type is not taken over (the system fills the buffer anyway).
        DWORD value = 0;
        // An unreadable type falls back to 1, and an unreadable port leaves the row's port as it
        // was.
        setting.type = key.readDword(typeName, &value) ? static_cast<int>(value) : enabledType;
        key.readString(serverName, setting.server, sizeof setting.server);
        if (key.readDword(portName, &value)) setting.port = static_cast<int>(value);
    } else {
        bool enabled = false;
        bool found = detectBrowserProxy(&enabled, setting.server, &setting.port);
        // When only browserInstalled answered, `enabled` stays false and the row's type becomes 0.
        setting.type = enabled ? enabledType : 0;
        // The snapshot is filled only when detection answered, and it then holds the row as just
        // loaded.
        if (found && snapshot) {
            snapshot->known = 1;
            snapshot->type = setting.type;
            copyText(snapshot->server, sizeof snapshot->server, setting.server);
            snapshot->port = setting.port;
        }
    }
    key.close();
}

bool saveProxySettings(const ProxySetting& row, RegChangeRecorder* recorder) {
    RegKey key(recorder);
    if (!openFamilyKey(key, FamilyUpdates, nullptr, false)) return false;
    char name[kValueNameCapacity];
    valueName(name, kProxyProtocol, "ProxyType");
    // The values are written as type, then server, then port; the first failure skips the rest.
    bool written = key.writeDword(name, static_cast<DWORD>(row.type));
    valueName(name, kProxyProtocol, "ProxyServer");
    written = written && key.writeString(name, row.server);
    valueName(name, kProxyProtocol, "ProxyPort");
    written = written && key.writeDword(name, static_cast<DWORD>(row.port));
    key.close();
    return written;
}
