// The version resources of setup.exe, the uninstaller and the stand-in programs, read back
// through the version API as the Properties dialog reads them; the manifests of setup.exe and
// the uninstaller, read back as the loader finds them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "model/context.h"

namespace {

// One built binary: the description, original file name and file type its version resource must
// carry, and path, a macro naming the binary.
struct BuiltFile {
    const char* path;
    const char* description;
    const char* fileName;
    DWORD fileType;
};

const BuiltFile kFiles[] = {
    {MOSSEL_SETUP_EXE, "PhoneMossel Setup", "setup.exe", VFT_APP},
    {MOSSEL_UNINSTALL_EXE, "PhoneMossel Uninstall", "PhoneMosselUninstall.exe", VFT_APP},
    {MOSSEL_PROGRAM_EXE, "PhoneMossel telephone-number finder", "PhoneMossel.exe", VFT_APP},
    {MOSSEL_EXTENSION_DLL, "PhoneMossel Find-menu extension", "NetMossel.dll", VFT_DLL},
};

// Holds a copy of a file's whole version resource. When the size query or the read fails, the
// buffer stays empty and loaded() is false. text() and fixed() query the data without checking, so
// callers assert loaded() first.
class VersionBlock {
public:
    explicit VersionBlock(const char* path) {
        DWORD ignored = 0;
        // GetFileVersionInfoSizeA returns 0 for a file that has no version resource or cannot be
        // read.
        DWORD size = GetFileVersionInfoSizeA(path, &ignored);
        if (size == 0) return;
        data_.resize(size);
        if (!GetFileVersionInfoA(path, 0, size, data_.data())) data_.clear();
    }
    bool loaded() const { return !data_.empty(); }

    // The string under the first translation the block lists; "<missing>" when absent.
    std::string text(const char* name) {
        struct Translation { WORD language, codePage; }* translations = nullptr;
        UINT length = 0;
        // length comes back in bytes, so less than one entry means the translation list is empty.
        if (!VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation",
                            reinterpret_cast<void**>(&translations), &length) ||
            length < sizeof *translations)
            return "<no translation>";
        char query[128];
        // The block name joins the first pair as eight hex digits. For example, language 0x0409
        // with code page 0x04b0 gives "\StringFileInfo\040904b0\ProductName".
        wsprintfA(query, "\\StringFileInfo\\%04x%04x\\%s", translations[0].language,
                  translations[0].codePage, name);
        char* value = nullptr;
        if (!VerQueryValueA(data_.data(), query, reinterpret_cast<void**>(&value), &length) ||
            !value)
            return "<missing>";
        return std::string(value);
    }

    const VS_FIXEDFILEINFO* fixed() {
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        // The root query "\" yields the fixed file info; a block shorter than the structure is
        // treated as absent.
        if (!VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&info), &length) ||
            length < sizeof *info)
            return nullptr;
        return info;
    }

private:
    std::vector<char> data_;
};

// "a.b.c.d" as the two 32-bit halves of the fixed file info; false when malformed.
bool versionNumbers(const char* text, DWORD* high, DWORD* low) {
    // Digits build the current part, which may not exceed 0xFFFF. A dot or the terminator closes a
    // part only after a digit, so empty parts, a fifth part and stray characters all fail. For
    // "2.10.300.65535", high is 0x0002000A and low is 0x012CFFFF: the first number of each pair
    // goes in the high word.
    unsigned parts[4] = {0, 0, 0, 0};
    unsigned count = 0;
    bool digit = false;
    for (const char* p = text;; ++p) {
        if (*p >= '0' && *p <= '9' && count < 4) {
            parts[count] = parts[count] * 10 + unsigned(*p - '0');
            if (parts[count] > 0xFFFF) return false;
            digit = true;
        } else if ((*p == '.' || *p == '\0') && digit && count < 4) {
            ++count;
            digit = false;
            if (*p == '\0') break;
        } else {
            return false;
        }
    }
    if (count != 4) return false;
    *high = MAKELONG(parts[1], parts[0]);
    *low = MAKELONG(parts[3], parts[2]);
    return true;
}

// Names of a module's resources of one type, counted.
BOOL CALLBACK countName(HMODULE, LPCSTR, LPSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The program's manifest as the loader takes it (RT_MANIFEST, id 1), and how many manifests
// it carries.
std::string manifestOf(const char* path, int* manifests) {
    *manifests = 0;
    // Loaded as a data file, so only the module's resources are read and none of its code runs.
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return "";
    // The count covers every manifest resource, not only id 1, so a second manifest makes the test
    // fail.
    EnumResourceNamesA(module, RT_MANIFEST, countName, reinterpret_cast<LONG_PTR>(manifests));
    std::string text;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    // SizeofResource gives the exact byte length, so the text does not rely on a terminator in the
    // resource.
    if (data) text.assign(data, SizeofResource(module, found));
    // text holds its own copy of the bytes, so the module can be freed before the function
    // returns.
    FreeLibrary(module);
    return text;
}

}  // namespace

// Both programs write or delete in HKEY_LOCAL_MACHINE and the Windows and system folders: each
// asks for administrator rights, or Windows would run it virtualised.
TEST(Manifests, SetupAndUninstallerRequireAdministratorRights) {
    for (const char* path : {MOSSEL_SETUP_EXE, MOSSEL_UNINSTALL_EXE}) {
        SCOPED_TRACE(path);
        int manifests = 0;
        std::string manifest = manifestOf(path, &manifests);
        ASSERT_FALSE(manifest.empty()) << "no manifest, error " << GetLastError();
        EXPECT_EQ(manifests, 1);
        // The level counts only in its place: trustInfo, security, requestedPrivileges.
        size_t trust = manifest.find("<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">");
        size_t security = manifest.find("<security>", trust);
        size_t privileges = manifest.find("<requestedPrivileges>", security);
        size_t level = manifest.find(
            "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>",
            privileges);
        size_t end = manifest.find("</requestedPrivileges>", privileges);
        ASSERT_NE(trust, std::string::npos) << manifest;
        ASSERT_NE(security, std::string::npos) << manifest;
        ASSERT_NE(privileges, std::string::npos) << manifest;
        ASSERT_NE(level, std::string::npos) << manifest;
        // The level tag must come before the closing tag, that is, inside requestedPrivileges.
        EXPECT_LT(level, end) << manifest;
        // Searching again from just past the start of the found tag catches a second execution
        // level anywhere after it.
        EXPECT_EQ(manifest.find("requestedExecutionLevel", level + 2), std::string::npos)
            << manifest;
        EXPECT_EQ(manifest.compare(0, 5, "<?xml"), 0) << manifest;
        EXPECT_NE(manifest.find("</assembly>"), std::string::npos) << manifest;
    }
}

TEST(VersionResources, EveryBuiltFileNamesTheProductPublisherAndVersion) {
    const char* version = productTable[0].version;
    ASSERT_TRUE(version);
    DWORD high = 0, low = 0;
    ASSERT_TRUE(versionNumbers(version, &high, &low)) << version;
    for (const BuiltFile& file : kFiles) {
        SCOPED_TRACE(file.path);
        VersionBlock block(file.path);
        ASSERT_TRUE(block.loaded()) << "no version resource, error " << GetLastError();
        // The names the uninstall entry shows come from the product table.
        EXPECT_EQ(block.text("ProductName"), productTable[0].productName);
        EXPECT_EQ(block.text("CompanyName"), productTable[0].publisher);
        EXPECT_EQ(block.text("ProductVersion"), version);
        EXPECT_EQ(block.text("FileVersion"), version);
        EXPECT_EQ(block.text("FileDescription"), file.description);
        EXPECT_EQ(block.text("OriginalFilename"), file.fileName);
        const VS_FIXEDFILEINFO* fixed = block.fixed();
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, high);
        EXPECT_EQ(fixed->dwFileVersionLS, low);
        EXPECT_EQ(fixed->dwProductVersionMS, high);
        EXPECT_EQ(fixed->dwProductVersionLS, low);
        EXPECT_EQ(fixed->dwFileOS, DWORD(VOS__WINDOWS32));
        EXPECT_EQ(fixed->dwFileType, file.fileType);
        // No flag that the mask marks as valid may be set.
        EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
    }
}

TEST(VersionResources, VersionTextParsing) {
    struct Case {
        const char* text;
        bool valid;
        DWORD high, low;
    } cases[] = {
        {"1.0.0.0", true, 0x00010000, 0},
        {"2.10.300.65535", true, 0x0002000A, 0x012CFFFF},
        {"1.0.0", false, 0, 0},
        {"1.0.0.0.0", false, 0, 0},
        {"1..0.0", false, 0, 0},
        {"1.0.0.65536", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        DWORD high = 0, low = 0;
        EXPECT_EQ(versionNumbers(c.text, &high, &low), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(high, c.high) << c.text;
            EXPECT_EQ(low, c.low) << c.text;
        }
    }
}
