// The compiled-in product table and the run-time setup context that every part reads.
#pragma once
#include <windows.h>

#include "support/paths.h"

// Compiled-in description of one product: thirteen texts. A context keeps the pointers, not
// copies: the texts live as long as the program (the table's literals, the catalogue's).
struct ProductDescriptor {
    const char* displayName;       // filled at start from the catalogue
    const char* shortName;         // registry subkey under the family's CurrentVersion key
    const char* productName;       // base of file-type, uninstall and Find-menu key names
    const char* exeFile;
    const char* helpFile;
    const char* helpContentsFile;
    const char* helpIndexFile;
    const char* uninstallerFile;   // placed in the Windows directory
    const char* findMenuText;      // filled at start from the catalogue
    const char* forMenuText;       // filled at start from the catalogue
    const char* findHelpText;      // filled at start from the catalogue
    const char* version;           // "1.0.0.0": the version resources carry the same
    const char* publisher;         // shown in the list of installed programs
};

// One product inside the context: its descriptor's texts ("" for a missing one) and the
// path derived from them, in a fixed buffer.
struct ProductRecord : ProductDescriptor {
    char uninstallerPath[kPathCapacity];  // Windows directory + uninstallerFile; "" when too long
};

// A derived path of a product, or null while it has none.
inline const char* pathOrNull(const char* path) { return path[0] ? path : nullptr; }

enum { kErrorTextCapacity = 1024 };  // a message that refuses an input, as a page shows it

// Made once by the code that starts a program (start(), the uninstaller), then handed on as
// a constant: what one installation changes as it runs lives in the engine's InstallRun.
class SetupContext {
public:
    // The descriptors are copied (not their texts); the table need not outlive it.
    SetupContext(const char* displayName, const char* productName,
                 const ProductDescriptor* table, unsigned count, COLORREF baseColour,
                 COLORREF lightColour);
    ~SetupContext();
    SetupContext(const SetupContext&) = delete;
    SetupContext& operator=(const SetupContext&) = delete;

    char* shellExtensionPath;  // system directory + "NetMossel.dll"
    bool allUsersDesktop;  // the shortcut goes to the all-users desktop (the system account's run)
    char* displayName;
    char* productName;
    unsigned productCount;
    ProductRecord* products;
    unsigned char* selected;  // 1 = to be installed
    COLORREF baseColour;
    COLORREF lightColour;
};

// This build's product table (one product, PhoneMossel).
extern const ProductDescriptor productTable[];
extern const unsigned productTableCount;
// Copies the product table (one entry) and fills in its catalogue texts. Apart from start():
// the uninstaller needs the table, and taking it from start()'s file would keep the
// exported start(), and with it the whole installer, in the uninstaller.
void fillProductTable(ProductDescriptor table[1]);

// The context's texts; "" for one that is missing.
const char* contextDisplayName(const SetupContext& context);
const char* contextProductName(const SetupContext& context);
const char* productDisplayName(const SetupContext& context, unsigned index);
const char* productShortName(const SetupContext& context, unsigned index);
const char* productNameAt(const SetupContext& context, unsigned index);
unsigned selectedProductCount(const SetupContext& context);
// Bytes needed for temporary files (true) or on the install drive (false).
double requiredSpace(const SetupContext& context, bool forTemporaryFiles);

// The longest install directory, in characters without a closing backslash, below which
// every file installed there (program, help, help contents, help index of each product)
// still has a path within MAX_PATH, terminator included. Reads the context's names, or the
// compiled-in table's when `context` is null.
unsigned maximumInstallPathLength(const SetupContext* context);
// Whether the install directory `path` keeps to that length.
bool installPathLengthFits(const SetupContext* context, const char* path);
// False when `path` fits; otherwise true, with the message that says so and gives the limit.
bool pathTooLongMessage(const SetupContext* context, const char* path, char* message,
                        size_t capacity);
