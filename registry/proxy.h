// The product family's proxy settings: the protocol table the proxy page edits, loading a
// row from the stored settings or from the web browser, and storing the active rows.
#pragma once
#include "registry/proxy_rules.h"

enum { kProxyRowCount = 4 };
// HTTP, FTP, NNTP and IRC; only the proxy page's row 0 (HTTP) is ever activated.
extern ProxySetting proxyTable[kProxyRowCount];

// Fills row `row` from the stored settings, or else from the browser; a browser answer for
// row 0 also fills the snapshot. A proxy the browser has enabled gets `enabledType`.
void loadProxySetting(BrowserProxySnapshot* snapshot, const char* protocol, int row,
                      int enabledType);
// Internet Explorer, then Netscape Navigator, then whether a browser is installed at all.
// True when settings were read or a browser without settings is installed. server holds
// kProxyServerCapacity bytes; *enabled and *port are only written when settings were read.
bool detectBrowserProxy(const char* protocol, bool* enabled, char* server, int* port);
// Stores every active row under the family's Updates key; always true.
bool saveProxySettings();
