/*
 * Shows the choices' proxy row each time the page becomes active, lays its controls out from their
 * labels' widths, and enables address and port only when a proxy type is chosen. Leaving the page
 * stores the controls as they stand; Next and Finish read and check the row, refuse a field with
 * the reason, and ask whether a row unlike the browser's is meant.
 */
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
    showRow();
    return 0;
}

void ProxyPage::showRow() {
    const ProxySetting& row = choices_.proxy;
    const char* label = txtHttpProxy.text();
    setItemText(kHttpLabel, label);
    HWND box = GetDlgItem(window(), kHttpType);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    const char* const offered[] = {txtProxyTypeNone.text(), txtProxyTypeCern.text(),
                                   txtProxyTypeSocks.text()};
    for (const char* type : offered)
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type));
    // The combo index is the stored type, so the offered strings must stay in the order of the
    // type numbers.
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(row.type), 0);
    setItemText(kHttpAddressLabel, txtAddress.text());
    setItemText(kHttpServer, row.server);
    setItemText(kHttpPortLabel, txtPort.text());
    setItemNumber(kHttpPort, row.port);
    // The limits leave room for the server buffer's terminator.
    SendDlgItemMessageA(window(), kHttpServer, EM_LIMITTEXT, kProxyServerCapacity - 1, 0);
    SendDlgItemMessageA(window(), kHttpPort, EM_LIMITTEXT, kProxyPortDigits, 0);

    int lw = textWidthOf(kHttpLabel, label, false);
    int aw = textWidthOf(kHttpAddressLabel, txtAddress.text(), false) + 3;
    int pw = textWidthOf(kHttpPortLabel, txtPort.text(), false) + 3;
    setControlWidth(kHttpLabel, lw);
    moveControl(kHttpType, lw + 92, 70);
    setControlWidth(kHttpAddressLabel, aw);
    // The address field stops 16 units before the port label, which ends at 248: with aw 30 and pw
    // 20 the field runs from 122 to 212 and the port label starts at 228.
    moveControl(kHttpServer, aw + 92, 156 - (aw + pw + 16));
    moveControl(kHttpPortLabel, 248 - pw, pw);
    updateEnabling();
}

int ProxyPage::selectedType() {
    LRESULT selection = SendDlgItemMessageA(window(), kHttpType, CB_GETCURSEL, 0, 0);
    // No selection counts as type 0, no proxy.
    return selection == CB_ERR ? 0 : static_cast<int>(selection);
}

void ProxyPage::updateEnabling() {
    BOOL enable = selectedType() != 0;
    EnableWindow(GetDlgItem(window(), kHttpServer), enable);
    EnableWindow(GetDlgItem(window(), kHttpPort), enable);
}

bool ProxyPage::onCommand(WORD, WORD id, HWND) {
    if (id == kHttpType) updateEnabling();
    return true;
}

bool ProxyPage::onKillActive() {
    ProxySetting& row = choices_.proxy;
    row.type = selectedType();
    getItemText(kHttpServer, row.server, sizeof row.server);
    row.port = getItemNumber(kHttpPort);
    return false;
}

bool ProxyPage::takeRow() {
    ProxySetting& row = choices_.proxy;
    row.type = selectedType();
    if (row.type == 0) return true;
    char message[1024], outside[160];
    const int server = kHttpServer, port = kHttpPort;
    // The length returned is the field's whole text, which may exceed the buffer; the code page's
    // missing characters go into outside.
    size_t length = readField(server, row.server, sizeof row.server, outside, sizeof outside);
    if (outside[0]) {
        char label[64];
        expandMessageInto(label, sizeof label, txtProxyAddressName.text(), kProxyProtocol);
        fieldOutsideCodePageMessage(label, outside, message, sizeof message);
        return refuseField(server, message);
    }
    if (!checkProxyAddress(kProxyProtocol, row.server, length, message, sizeof message))
        return refuseField(server, message);
    // A port holds digits only: any other character makes it no number.
    char digits[kProxyPortDigits + 1];
    length = readField(port, digits, sizeof digits, outside, sizeof outside);
    // A port holding characters the code page lacks becomes "?" of length 1, so it is checked as a
    // non-number rather than as altered text.
    if (outside[0]) copyText(digits, sizeof digits, "?");
    if (!checkProxyPort(kProxyProtocol, digits, outside[0] ? 1 : length, &row.port, message,
                        sizeof message))
        return refuseField(port, message);
    return true;
}

bool ProxyPage::blockNext() {
    // The row whole and its port a number first: the browser question is about settings
    // that can be stored.
    if (!takeRow()) return true;
    ProxySetting& row = choices_.proxy;
    switch (checkProxyRow(row)) {
    case ProxyRowEmpty:
        row.type = 0;  // neither address nor port: no proxy
        break;
    case ProxyRowIncomplete: {
        char message[1024];
        expandMessageInto(message, sizeof message, txtProxyIncomplete.text(), kProxyProtocol);
        messageBox(message, MB_ICONHAND);
        return true;
    }
    case ProxyRowComplete:
        break;
    }
    // Asked only when the browser's settings are known: Yes keeps the different row and goes on,
    // No stays on the page.
    if (choices_.browser.known && proxyRowDiffers(row, choices_.browser)) {
        return messageBox(txtProxyDiffers.text(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES;
    }
    return false;
}

// Finish runs the same checks as Next, since this is the last page.
bool ProxyPage::onWizardFinish() { return blockNext(); }

