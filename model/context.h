// The compiled-in product table and the run-time setup context that every part reads.
#pragma once
#include <windows.h>

// Compiled-in description of one product: fourteen texts.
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
    const char* installDir;        // unused in the descriptor
    const char* version;           // "1.0.0.0": the version resources carry the same
    const char* publisher;         // shown in the list of installed programs
};

// One product inside the context: heap copies of the descriptor's texts.
struct ProductRecord {
    char* displayName;
    char* shortName;
    char* productName;
    char* exeFile;
    char* helpFile;
    char* helpContentsFile;
    char* helpIndexFile;
    char* uninstallerPath;  // Windows directory + uninstallerFile
    char* findMenuText;
    char* forMenuText;
    char* findHelpText;
    char* installDir;       // null until the wizard finished; kPathCapacity bytes then
    char* version;
    char* publisher;
};

enum { kErrorTextCapacity = 1024 };

class SetupContext {
public:
    // Becomes currentContext until destroyed. The descriptors are copied; the table need
    // not outlive it.
    SetupContext(const char* displayName, const char* productName,
                 const ProductDescriptor* table, unsigned count, COLORREF baseColour,
                 COLORREF lightColour);
    ~SetupContext();
    SetupContext(const SetupContext&) = delete;
    SetupContext& operator=(const SetupContext&) = delete;

    char* shellExtensionPath;  // system directory + "NetMossel.dll"
    bool shellExtensionWritten;  // this run expanded it (it was not there or not readable)
    char* displayName;
    char* productName;
    unsigned productCount;
    ProductRecord* products;
    unsigned char* selected;  // 1 = to be installed
    HWND backgroundWindow;
    HBITMAP backgroundBitmap;
    COLORREF baseColour;
    COLORREF lightColour;
    char errorText[kErrorTextCapacity];

    // Replaces errorText with an expanded message, cut to fit.
    void setError(const char* templ, const char* a1 = nullptr, const char* a2 = nullptr);
};

// The live context, or null outside start().
extern SetupContext* currentContext;

// This build's product table (one product, PhoneMossel).
extern const ProductDescriptor productTable[];
extern const unsigned productTableCount;
// Copies the product table (one entry) and fills in its catalogue texts. Apart from start():
// the uninstaller needs the table, and taking it from start()'s file would keep the
// exported start(), and with it the whole installer, in the uninstaller.
void fillProductTable(ProductDescriptor table[1]);

const char* contextDisplayName();
const char* contextProductName();
const char* productDisplayName(unsigned index);
const char* productShortName(unsigned index);
const char* productNameAt(unsigned index);
unsigned selectedProductCount();
// Bytes needed for temporary files (true) or on the install drive (false).
double requiredSpace(bool forTemporaryFiles);

// The longest install directory, in characters without a closing backslash, below which
// every file installed there (program, help, help contents, help index of each product)
// still has a path within MAX_PATH, terminator included. Reads the live context's names,
// or the compiled-in table's without one.
unsigned maximumInstallPathLength();
// Whether the install directory `path` keeps to that length.
bool installPathLengthFits(const char* path);
// False when `path` fits; otherwise true, with the message that says so and gives the limit.
bool pathTooLongMessage(const char* path, char* message, size_t capacity);
