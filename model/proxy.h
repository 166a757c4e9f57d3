// The product family's proxy settings: the protocol table the proxy page edits, loading a
// row from the stored settings or from the web browser, and storing the active rows.
#pragma once
#include "model/proxy_rules.h"

class RegChangeRecorder;

// The protocol rows as compiled in: HTTP, FTP, NNTP and IRC, inactive, no proxy. Only the
// proxy page's first row (HTTP) is ever activated.
extern const ProxySetting kProxyRows[kProxyRowCount];

// Fills `row` from the stored settings, or else from the browser; a browser answer for the
// first row also fills the snapshot. A proxy the browser has enabled gets `enabledType`.
void loadProxySetting(BrowserProxySnapshot* snapshot, ProxySetting& row, const char* protocol,
                      bool firstRow, int enabledType);
// Internet Explorer, then Netscape Navigator, then whether a browser is installed at all.
// True when settings were read or a browser without settings is installed. server holds
// kProxyServerCapacity bytes; *enabled and *port are only written when settings were read.
bool detectBrowserProxy(const char* protocol, bool* enabled, char* server, int* port);
// Stores every active row under the family's Updates key, each change told to `recorder`
// first when there is one; false when a value could not be written.
bool saveProxySettings(const ProxySetting* rows, int count, RegChangeRecorder* recorder = nullptr);
