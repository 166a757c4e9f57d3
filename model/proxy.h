// The product family's HTTP proxy setting: loading it from the stored settings or from the
// web browser, and storing it.
#pragma once
#include "model/proxy_rules.h"

class RegChangeRecorder;

// Fills `row` from the stored settings, or else from the browser, whose answer also fills
// the snapshot when there is one. A proxy the browser has enabled is a CERN proxy (type 1).
void loadProxySetting(BrowserProxySnapshot* snapshot, ProxySetting& row);
// Internet Explorer, then Netscape Navigator, then whether a browser is installed at all.
// True when settings were read or a browser without settings is installed. server holds
// kProxyServerCapacity bytes; *enabled and *port are only written when settings were read.
bool detectBrowserProxy(bool* enabled, char* server, int* port);
// Stores the row under the family's Updates key, each change told to `recorder` first when
// there is one; false when a value could not be written.
bool saveProxySettings(const ProxySetting& row, RegChangeRecorder* recorder = nullptr);
