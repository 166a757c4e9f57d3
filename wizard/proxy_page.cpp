#include "wizard/proxy_page.h"

#include "model/catalogue.h"
#include "model/choices.h"
#include "support/system.h"
#include "support/text.h"

ProxyPage::ProxyPage(HBITMAP picture, COLORREF panelColour, SetupChoices& choices)
    : WizardPanelPage(kTemplateId, picture, panelColour), choices_(choices) {}

ProxyPage::~ProxyPage() {}

bool ProxyPage::onInitDialog() {
    setItemText(kIntroduction, txtProxyIntro.text());
    setItemText(kNote, txtProxyNote.text());
    return true;
}

int ProxyPage::onSetActive() {
    choices_.proxies[0].active = 1;
    showRow(choices_.proxies[0], txtHttpProxy.text());
    return 0;
}

void ProxyPage::showRow(const ProxySetting& row, const char* label) {
    const int f = row.controlBase;
    setItemText(f, label);
    HWND box = GetDlgItem(window(), f + 1);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(txtProxyTypeNone.text()));
    const char* const offered[] = {txtProxyTypeCern.text(), txtProxyTypeSocks.text(),
                                   txtProxyTypeUserAtHost.text()};
    for (int bit = 0; bit < 3; ++bit) {
        if (row.typeMask & (1u << bit)) {
            SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(offered[bit]));
        }
    }
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(row.type), 0);
    setItemText(f + 2, txtAddress.text());
    setItemText(f + 3, row.server);
    setItemText(f + 4, txtPort.text());
    setItemNumber(f + 5, row.port);
    SendDlgItemMessageA(window(), f + 3, EM_LIMITTEXT, kProxyServerCapacity - 1, 0);
    SendDlgItemMessageA(window(), f + 5, EM_LIMITTEXT, kProxyPortDigits, 0);

    int lw = textWidthOf(f, label, false);
    int aw = textWidthOf(f + 2, txtAddress.text(), false) + 3;
    int pw = textWidthOf(f + 4, txtPort.text(), false) + 3;
    setControlWidth(f, lw);
    moveControl(f + 1, lw + 92, 70);
    setControlWidth(f + 2, aw);
    moveControl(f + 3, aw + 92, 156 - (aw + pw + 16));
    moveControl(f + 4, 248 - pw, pw);
    updateEnabling(row);
}

int ProxyPage::selectedType(const ProxySetting& row) {
    LRESULT selection = SendDlgItemMessageA(window(), row.controlBase + 1, CB_GETCURSEL, 0, 0);
    return selection == CB_ERR ? 0 : static_cast<int>(selection);
}

void ProxyPage::updateEnabling(const ProxySetting& row) {
    BOOL enable = selectedType(row) != 0;
    EnableWindow(GetDlgItem(window(), row.controlBase + 3), enable);
    EnableWindow(GetDlgItem(window(), row.controlBase + 5), enable);
}

bool ProxyPage::onCommand(WORD, WORD id, HWND) {
    for (const ProxySetting& row : choices_.proxies) {
        if (row.active && id == row.controlBase + 1) updateEnabling(row);
    }
    return true;
}

bool ProxyPage::onKillActive() {
    for (ProxySetting& row : choices_.proxies) {
        if (!row.active) continue;
        row.type = selectedType(row);
        getItemText(row.controlBase + 3, row.server, sizeof row.server);
        row.port = getItemNumber(row.controlBase + 5);
    }
    return false;
}

bool ProxyPage::takeRow(ProxySetting& row) {
    row.type = selectedType(row);
    if (row.type == 0) return true;
    char message[1024], outside[160];
    const int server = row.controlBase + 3, port = row.controlBase + 5;
    size_t length = readField(server, row.server, sizeof row.server, outside, sizeof outside);
    if (outside[0]) {
        char label[64];
        expandMessageInto(label, sizeof label, txtProxyAddressName.text(), row.protocol);
        fieldOutsideCodePageMessage(label, outside, message, sizeof message);
        return refuseField(server, message);
    }
    if (!checkProxyAddress(row.protocol, row.server, length, message, sizeof message))
        return refuseField(server, message);
    // A port holds digits only: any other character makes it no number.
    char digits[kProxyPortDigits + 1];
    length = readField(port, digits, sizeof digits, outside, sizeof outside);
    if (outside[0]) copyText(digits, sizeof digits, "?");
    if (!checkProxyPort(row.protocol, digits, outside[0] ? 1 : length, &row.port, message,
                        sizeof message))
        return refuseField(port, message);
    return true;
}

bool ProxyPage::blockNext() {
    // Each row whole and its port a number first: the browser question is about settings
    // that can be stored.
    for (ProxySetting& row : choices_.proxies) {
        if (row.active && !takeRow(row)) return true;
    }
    for (ProxySetting& row : choices_.proxies) {
        if (!row.active || row.type == 0) continue;
        switch (checkProxyRow(row)) {
        case ProxyRowEmpty:
            row.type = 0;  // neither address nor port: no proxy
            break;
        case ProxyRowIncomplete: {
            char message[1024];
            expandMessageInto(message, sizeof message, txtProxyIncomplete.text(), row.protocol);
            messageBox(message, MB_ICONHAND);
            return true;
        }
        case ProxyRowComplete:
            break;
        }
    }
    if (choices_.browser.known && proxyRowDiffers(choices_.proxies[0], choices_.browser)) {
        return messageBox(txtProxyDiffers.text(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES;
    }
    return false;
}

bool ProxyPage::onWizardFinish() { return blockNext(); }

