/*
 * Writes and removes a product's registry entries through RegKey, passing the run's journal as the
 * recorder when registering. registerProductEntries calls registerProduct for each selected
 * product. registerProduct clears the legacy machine key, builds the "<product>Search" file type
 * from the program's path in the run, and marks the product's family key. Removal goes through
 * removeLegacyMachineKey and unregisterFileType, which delete children before their parents and
 * leave another type's association alone.
 */
#include "actions/registration.h"

#include <windows.h>
#include <shlobj.h>

#include "actions/install_run.h"
#include "actions/journal.h"
#include "model/catalogue.h"
#include "model/context.h"
#include "model/family_keys.h"
#include "registry/regkey.h"
#include "support/owners.h"
#include "support/paths.h"
#include "support/text.h"

enum { kKeyCapacity = 1024, kEditFlagsCapacity = 64 };

// These are deleted in this order once no product subkey is left under the first one.
static const char* const kMachineFamilyKeys[] = {
    kFamilyRootPath,
    "Software\\DodazuVoze\\NetMossel",
    "Software\\DodazuVoze",
};

// Joins up to three texts into `out`; false when they do not fit.
static bool joinText(char* out, size_t capacity, const char* a, const char* b,
                     const char* c = "") {
    return copyText(out, capacity, a) && appendText(out, capacity, b) &&
           appendText(out, capacity, c);
}

void removeLegacyMachineKey(const char* shortName, RegChangeRecorder* recorder) {
    RegKey key(recorder);
    char path[kKeyCapacity];
    if (joinText(path, sizeof path, kMachineFamilyKeys[0], "\\", shortName))
        key.deleteKey(HKEY_LOCAL_MACHINE, path);
    // If the root cannot be opened or has no subkeys left, the family keys go. A root that still
    // holds another product's subkey keeps all three.
    if (!key.open(HKEY_LOCAL_MACHINE, kMachineFamilyKeys[0], true) || !key.hasSubkeys()) {
        for (const char* family : kMachineFamilyKeys) key.deleteKey(HKEY_LOCAL_MACHINE, family);
    }
    key.close();
}

// "EditFlags" as read get the flag in their third byte; a value too short to have one goes
// back as it was, nothing read or written past its length. Returns the length to write.
static DWORD markEditFlags(unsigned char* flags, DWORD length) {
    // Only the low bit of the third byte is set, so the default four-byte zero value becomes
    // 0,0,1,0.
    if (length >= 3) flags[2] |= 0x01;
    return length;
}

bool registerFileType(const char* typeName, const char* description, const char* iconLocation,
                      const char* openCommand, RegChangeRecorder* recorder) {
    RegKey key(recorder);
    char extensionKey[kKeyCapacity], fileTypeKey[kKeyCapacity], subkey[kKeyCapacity];
    // For typeName "FooSearch" the keys are ".FooSearch" and "FooSearchFile".
    if (!joinText(extensionKey, sizeof extensionKey, ".", typeName) ||
        !joinText(fileTypeKey, sizeof fileTypeKey, typeName, "File"))
        return false;
    if (!key.open(HKEY_CLASSES_ROOT, extensionKey, false)) return false;
    bool written = key.writeString("", fileTypeKey);

    written = written && key.open(HKEY_CLASSES_ROOT, fileTypeKey, false);
    if (written) {
        written = key.writeString("", description) && key.writeString("NeverShowExt", "");
        unsigned char flags[kEditFlagsCapacity] = {};
        DWORD length = sizeof flags;
        if (!key.readBinary("EditFlags", flags, &length)) {
            // A value of another type may have been copied into the buffer: drop it.
            fillBytes(flags, 0, sizeof flags);
            // With no usable value, a four-byte zero value is written instead, and markEditFlags
            // then sets its flag.
            length = 4;
        }
        length = markEditFlags(flags, length);
        // EditFlags is written even when the description failed, and that earlier failure still
        // carries through in `written`.
        written = key.writeBinary("EditFlags", flags, length) && written;
    }
    // The icon and open-command keys are written only if every earlier step succeeded.
    written = written && joinText(subkey, sizeof subkey, fileTypeKey, "\\DefaultIcon") &&
              key.open(HKEY_CLASSES_ROOT, subkey, false) && key.writeString("", iconLocation);
    written = written && joinText(subkey, sizeof subkey, fileTypeKey, "\\shell\\open\\command") &&
              key.open(HKEY_CLASSES_ROOT, subkey, false) && key.writeString("", openCommand);
    key.close();
    return written;
}

void unregisterFileType(const char* typeName) {
    RegKey key;
    char extensionKey[kKeyCapacity], ownType[kKeyCapacity];
    if (!joinText(extensionKey, sizeof extensionKey, ".", typeName) ||
        !joinText(ownType, sizeof ownType, typeName, "File"))
        return;
    if (!key.open(HKEY_CLASSES_ROOT, extensionKey, true)) return;
    // The extension may have been given to another file type since (by the user, say):
    // that type and the association are someone else's and stay; only our own type goes.
    char named[kPathCapacity];
    // A default value that cannot be read, or that is empty, counts as ours, so the extension key
    // is deleted.
    bool associatedWithUs = !key.readString("", named, sizeof named) || named[0] == '\0' ||
                            lstrcmpiA(named, ownType) == 0;
    key.close();
    // Children come before parents so that each key is already empty when it is deleted. The final
    // empty leaf names the type key itself.
    static const char* const kLeavesFirst[] = {"\\DefaultIcon", "\\shell\\open\\command",
                                               "\\shell\\open", "\\shell", ""};
    char subkey[kKeyCapacity];
    for (const char* leaf : kLeavesFirst) {
        if (joinText(subkey, sizeof subkey, ownType, leaf)) key.deleteKey(HKEY_CLASSES_ROOT, subkey);
    }
    if (associatedWithUs) key.deleteKey(HKEY_CLASSES_ROOT, extensionKey);
}

static bool registerProduct(const SetupContext& context, const InstallRun& run, unsigned index) {
    RegChangeRecorder* recorder = run.journal();
    const ProductRecord& product = context.products[index];
    // Keys of earlier versions that still have subkeys stay: not a failure.
    removeLegacyMachineKey(product.shortName, recorder);

    bool written = false;
    char typeName[kKeyCapacity];
    if (joinText(typeName, sizeof typeName, product.productName, "Search")) {
        char iconLocation[kKeyCapacity], openCommand[kKeyCapacity], path[kPathCapacity];
        // With the program at C:\P\a.exe, the icon is "C:\P\a.exe,-10000" and the open command is
        // the quoted path followed by " /load:%1".
        const char* program = run.filePath(product.exeFile, path);
        if (program && joinText(iconLocation, sizeof iconLocation, program, ",-10000") &&
            joinText(openCommand, sizeof openCommand, "\"", program, "\" /load:%1")) {
            // A null expansion leaves the file type unwritten, and the product is reported as
            // failed.
            HeapBlock<char> description(ExpandMessage(txtSearchSuffix.text(), product.displayName));
            written = description.get() && registerFileType(typeName, description.get(),
                                                            iconLocation, openCommand, recorder);
        }
    }

    RegKey key(recorder);
    // The Distributor value is still attempted when the file type failed, because `written` is
    // placed last so the write is not skipped.
    written = openFamilyKey(key, FamilyProduct, product.shortName, false) &&
              key.writeString("Distributor", "DodazuVoze") && written;
    key.close();
    return written;
}

bool registerProductEntries(const SetupContext& context, InstallRun& run) {
    bool written = true;
    for (unsigned i = 0; i < context.productCount; ++i) {
        // registerProduct comes first in the && so that every selected product is registered, even
        // after an earlier one failed.
        if (context.selected[i]) written = registerProduct(context, run, i) && written;
    }
    return written || run.registryFailed();
}

void notifyAssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }
