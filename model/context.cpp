#include "model/context.h"

#include "model/catalogue.h"
#include "product_info.h"
#include "support/paths.h"
#include "support/text.h"

SetupContext* currentContext = nullptr;

const ProductDescriptor productTable[] = {
    {nullptr, "Phone", "PhoneMossel", "PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt",
     "PhoneMossel.gid", "PhoneMosselUninstall.exe", nullptr, nullptr, nullptr, nullptr,
     MOSSEL_VERSION, MOSSEL_PUBLISHER},
};
const unsigned productTableCount = sizeof productTable / sizeof productTable[0];

static char* copyOrEmpty(const char* text) { return duplicateString(text ? text : ""); }

// Heap copy of directory + "\" + name, or null when it does not fit a path buffer.
static char* joinedPath(const char* directory, const char* name) {
    char path[kPathCapacity];
    if (!copyText(path, sizeof path, directory) || !appendPathComponent(path, sizeof path, name))
        return nullptr;
    return duplicateString(path);
}

SetupContext::SetupContext(const char* displayNameText, const char* productNameText,
                           const ProductDescriptor* table, unsigned count,
                           COLORREF baseColourValue, COLORREF lightColourValue)
    : shellExtensionPath(nullptr), shellExtensionWritten(false), displayName(nullptr),
      productName(nullptr), productCount(0), products(nullptr), selected(nullptr),
      backgroundWindow(nullptr), backgroundBitmap(nullptr), baseColour(baseColourValue),
      lightColour(lightColourValue), errorText() {
    currentContext = this;

    char directory[kPathCapacity] = "";
    UINT n = GetSystemDirectoryA(directory, sizeof directory);
    if (n >= sizeof directory) directory[0] = '\0';
    shellExtensionPath = joinedPath(directory, "NetMossel.dll");

    products = static_cast<ProductRecord*>(heapAlloc(sizeof(ProductRecord) * count));
    selected = static_cast<unsigned char*>(heapAlloc(count));
    if (products && selected) productCount = count;
    for (unsigned i = 0; i < productCount; ++i) {
        const ProductDescriptor& d = table[i];
        ProductRecord& r = products[i];
        n = GetWindowsDirectoryA(directory, sizeof directory);
        if (n >= sizeof directory) directory[0] = '\0';
        r.displayName = copyOrEmpty(d.displayName);
        r.shortName = copyOrEmpty(d.shortName);
        r.productName = copyOrEmpty(d.productName);
        r.exeFile = copyOrEmpty(d.exeFile);
        r.helpFile = copyOrEmpty(d.helpFile);
        r.helpContentsFile = copyOrEmpty(d.helpContentsFile);
        r.helpIndexFile = copyOrEmpty(d.helpIndexFile);
        r.uninstallerPath = joinedPath(directory, d.uninstallerFile ? d.uninstallerFile : "");
        r.findMenuText = copyOrEmpty(d.findMenuText);
        r.forMenuText = copyOrEmpty(d.forMenuText);
        r.findHelpText = copyOrEmpty(d.findHelpText);
        r.installDir = nullptr;
        r.version = copyOrEmpty(d.version);
        r.publisher = copyOrEmpty(d.publisher);
        selected[i] = 1;
    }
    displayName = copyOrEmpty(displayNameText);
    productName = copyOrEmpty(productNameText);
}

SetupContext::~SetupContext() {
    heapFree(shellExtensionPath);
    static char* ProductRecord::*const kTexts[] = {
        &ProductRecord::displayName,      &ProductRecord::shortName,
        &ProductRecord::productName,      &ProductRecord::exeFile,
        &ProductRecord::helpFile,         &ProductRecord::helpContentsFile,
        &ProductRecord::helpIndexFile,    &ProductRecord::uninstallerPath,
        &ProductRecord::findMenuText,     &ProductRecord::forMenuText,
        &ProductRecord::findHelpText,     &ProductRecord::installDir,
        &ProductRecord::version,          &ProductRecord::publisher,
    };
    for (unsigned i = 0; i < productCount; ++i)
        for (char* ProductRecord::*text : kTexts) heapFree(products[i].*text);
    heapFree(products);
    heapFree(selected);
    heapFree(displayName);
    heapFree(productName);
    // The accessors must not reach a context that is gone.
    if (currentContext == this) currentContext = nullptr;
}

void SetupContext::setError(const char* templ, const char* a1, const char* a2) {
    expandMessageInto(errorText, sizeof errorText, templ, a1, a2);
}

static const char* orEmpty(const char* text) { return text ? text : ""; }

const char* contextDisplayName() {
    return currentContext ? orEmpty(currentContext->displayName) : "";
}

const char* contextProductName() {
    return currentContext ? orEmpty(currentContext->productName) : "";
}

const char* productDisplayName(unsigned index) {
    return currentContext ? orEmpty(currentContext->products[index].displayName) : "";
}

const char* productShortName(unsigned index) {
    return currentContext ? orEmpty(currentContext->products[index].shortName) : "";
}

const char* productNameAt(unsigned index) {
    return currentContext ? orEmpty(currentContext->products[index].productName) : "";
}

unsigned selectedProductCount() {
    if (!currentContext) return 0;
    unsigned count = 0;
    for (unsigned i = 0; i < currentContext->productCount; ++i)
        if (currentContext->selected[i]) ++count;
    return count;
}

double requiredSpace(bool forTemporaryFiles) {
    unsigned count = currentContext ? currentContext->productCount : 0;
    if (forTemporaryFiles) return static_cast<double>(count * 614400u + 153600u);
    return static_cast<double>(selectedProductCount() * 1536000u);
}

// lstrlenA, not a loop: the compiler would turn a loop into a call to the C library's
// strlen, which these programs do not link.
static unsigned textLength(const char* text) { return text ? lstrlenA(text) : 0; }

unsigned maximumInstallPathLength() {
    unsigned longest = 0;
    unsigned count = currentContext ? currentContext->productCount : productTableCount;
    for (unsigned i = 0; i < count; ++i) {
        const ProductRecord* r = currentContext ? &currentContext->products[i] : nullptr;
        const ProductDescriptor& d = productTable[r ? 0 : i];
        const char* const names[] = {r ? r->exeFile : d.exeFile, r ? r->helpFile : d.helpFile,
                                     r ? r->helpContentsFile : d.helpContentsFile,
                                     r ? r->helpIndexFile : d.helpIndexFile};
        for (const char* name : names)
            if (textLength(name) > longest) longest = textLength(name);
    }
    // MAX_PATH holds the directory, a backslash, the name and the terminator.
    return longest + 2 < MAX_PATH ? MAX_PATH - 2 - longest : 0;
}

bool installPathLengthFits(const char* path) {
    unsigned length = textLength(path);
    if (length > 0 && path[length - 1] == '\\') --length;
    return length <= maximumInstallPathLength();
}

bool pathTooLongMessage(const char* path, char* message, size_t capacity) {
    if (installPathLengthFits(path)) return false;
    char limit[12];
    wsprintfA(limit, "%u", maximumInstallPathLength());
    expandMessageInto(message, capacity, txtPathTooLong.text(), limit);
    return true;
}

void fillProductTable(ProductDescriptor table[1]) {
    table[0] = productTable[0];
    table[0].displayName = txtProductName.text();
    table[0].findMenuText = txtFindMenu.text();
    table[0].forMenuText = txtForMenu.text();
    table[0].findHelpText = txtFindHelp.text();
}
