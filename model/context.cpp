/*
 * Holds the run's products and the texts and paths built from them. The constructor copies each
 * row of the product table into a heap record, turns missing texts into "", and builds each
 * uninstaller path under the Windows folder. It also makes heap copies of the two names. The
 * destructor frees every block the constructor allocated. The free functions read these records to
 * size disk space and the longest install path. fillProductTable puts catalogue texts into a copy
 * of the table.
 */
#include "model/context.h"

#include "model/catalogue.h"
#include "product_info.h"
#include "support/paths.h"
#include "support/text.h"

const ProductDescriptor productTable[] = {
    {nullptr, "Phone", "PhoneMossel", "PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt",
     "PhoneMossel.gid", "PhoneMosselUninstall.exe", nullptr, nullptr, nullptr, MOSSEL_VERSION,
     MOSSEL_PUBLISHER},
};
// The row count follows the initialisers, so adding a product needs no edit here.
const unsigned productTableCount = sizeof productTable / sizeof productTable[0];

// A null text becomes a heap copy of "", so the destructor frees every name the same way.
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
    : shellExtensionPath(nullptr), allUsersDesktop(false),
      displayName(nullptr),
      productName(nullptr), productCount(0), products(nullptr), selected(nullptr),
      baseColour(baseColourValue),
      lightColour(lightColourValue) {
    char directory[kPathCapacity] = "";
    systemFolder(directory, sizeof directory);  // "" when there is none
    shellExtensionPath = joinedPath(directory, "NetMossel.dll");

    products = static_cast<ProductRecord*>(heapAlloc(sizeof(ProductRecord) * count));
    selected = static_cast<unsigned char*>(heapAlloc(count));
    // Unless both blocks exist the count stays 0, so every loop over products does nothing.
    if (products && selected) productCount = count;
    // The buffer is reused here, now holding the Windows folder, which is where each uninstaller
    // path goes.
    windowsFolder(directory, sizeof directory);
    for (unsigned i = 0; i < productCount; ++i) {
        ProductRecord& r = products[i];
        // The texts themselves stay where they are; "" stands for a missing one.
        static_cast<ProductDescriptor&>(r) = table[i];
        const char** const texts[] = {&r.displayName,      &r.shortName,     &r.productName,
                                      &r.exeFile,          &r.helpFile,      &r.helpContentsFile,
                                      &r.helpIndexFile,    &r.uninstallerFile, &r.findMenuText,
                                      &r.forMenuText,      &r.findHelpText,  &r.version,
                                      &r.publisher};
        for (const char** text : texts)
            if (!*text) *text = "";
        if (!copyText(r.uninstallerPath, sizeof r.uninstallerPath, directory) ||
            !appendPathComponent(r.uninstallerPath, sizeof r.uninstallerPath, r.uninstallerFile))
            r.uninstallerPath[0] = '\0';
        // Every product starts selected.
        selected[i] = 1;
    }
    displayName = copyOrEmpty(displayNameText);
    productName = copyOrEmpty(productNameText);
}

SetupContext::~SetupContext() {
    heapFree(shellExtensionPath);
    heapFree(products);
    heapFree(selected);
    heapFree(displayName);
    heapFree(productName);
}

static const char* orEmpty(const char* text) { return text ? text : ""; }

const char* contextDisplayName(const SetupContext& context) { return orEmpty(context.displayName); }

const char* contextProductName(const SetupContext& context) { return orEmpty(context.productName); }

const char* productDisplayName(const SetupContext& context, unsigned index) {
    return orEmpty(context.products[index].displayName);
}

const char* productShortName(const SetupContext& context, unsigned index) {
    return orEmpty(context.products[index].shortName);
}

const char* productNameAt(const SetupContext& context, unsigned index) {
    return orEmpty(context.products[index].productName);
}

unsigned selectedProductCount(const SetupContext& context) {
    unsigned count = 0;
    for (unsigned i = 0; i < context.productCount; ++i)
        if (context.selected[i]) ++count;
    return count;
}

double requiredSpace(const SetupContext& context, bool forTemporaryFiles) {
    // With one product, the temporary files need 614400 + 153600 = 768000, and the installation
    // needs 1536000 for each selected product. The sum is made in unsigned arithmetic before it
    // becomes a double.
    if (forTemporaryFiles) return static_cast<double>(context.productCount * 614400u + 153600u);
    return static_cast<double>(selectedProductCount(context) * 1536000u);
}

// lstrlenA, not a loop: the compiler would turn a loop into a call to the C library's
// strlen, which these programs do not link.
static unsigned textLength(const char* text) { return text ? lstrlenA(text) : 0; }

unsigned maximumInstallPathLength(const SetupContext* context) {
    unsigned longest = 0;
    unsigned count = context ? context->productCount : productTableCount;
    for (unsigned i = 0; i < count; ++i) {
        const ProductRecord* r = context ? &context->products[i] : nullptr;
        // Row 0 only keeps the index in range when a context is given, since then d is not read.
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

bool installPathLengthFits(const SetupContext* context, const char* path) {
    unsigned length = textLength(path);
    // A trailing backslash is not counted, so "C:\x\" is measured like "C:\x"; an empty path
    // always fits.
    if (length > 0 && path[length - 1] == '\\') --length;
    return length <= maximumInstallPathLength(context);
}

bool pathTooLongMessage(const SetupContext* context, const char* path, char* message,
                        size_t capacity) {
    // Returns false with the message untouched when the path fits, and true once the message is
    // written.
    if (installPathLengthFits(context, path)) return false;
    char limit[12];
    wsprintfA(limit, "%u", maximumInstallPathLength(context));
    expandMessageInto(message, capacity, txtPathTooLong.text(), limit);
    return true;
}

// Copies row 0 and points four texts at the catalogue. Before the catalogue's first build those
// texts are null, which the context's constructor later turns into "". The pointers borrow the
// catalogue's heap texts, so the table is used only while the catalogue is built.
void fillProductTable(ProductDescriptor table[1]) {
    table[0] = productTable[0];
    table[0].displayName = txtProductName.text();
    table[0].findMenuText = txtFindMenu.text();
    table[0].forMenuText = txtForMenu.text();
    table[0].findHelpText = txtFindHelp.text();
}
