// The whole-file checksum: what the stamp covers and leaves out, on a small PE32 file made
// here and on one signed as osslsigncode signs (padding to eight bytes, then the table).
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "payload/checksum.h"
#include "payload/file_check.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// The optional header follows the 4-byte PE signature and the 20-byte file header. CheckSum is 64
// bytes into it, and the security entry is the fifth 8-byte data directory after the 96 fixed
// bytes.
const size_t kHeader = 0x80;                       // e_lfanew
const size_t kOptional = kHeader + 24;
const size_t kChecksumField = kOptional + 64;
const size_t kSecurityEntry = kOptional + 96 + 8 * 4;

// Writes value little-endian into width bytes at the given offset.
void put(Bytes& b, size_t at, uint32_t value, int width = 4) {
    for (int i = 0; i < width; ++i) b[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Reads four bytes little-endian, the order readChecksum uses.
uint32_t get(const Bytes& b, size_t at) { return readChecksum(&b[at]); }

// A PE32 file's headers and some bytes of "sections", `size` bytes in all.
Bytes peFile(size_t size = 0x400) {
    // Fills the file with a repeating pattern, then zeroes the rest of the 0x40-byte DOS header
    // and sets only the fields the checks read. CheckSum and the security entry start at zero, so
    // the file counts as unsigned.
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(i * 7 + 3);
    for (size_t i = 2; i < 0x40; ++i) b[i] = 0;
    b[0] = 'M';
    b[1] = 'Z';
    put(b, 0x3C, kHeader);
    b[kHeader] = 'P';
    b[kHeader + 1] = 'E';
    b[kHeader + 2] = b[kHeader + 3] = 0;
    put(b, kHeader + 20, 0xE0, 2);   // SizeOfOptionalHeader
    put(b, kOptional, 0x10B, 2);     // PE32
    put(b, kChecksumField, 0);
    put(b, kOptional + 92, 16);      // NumberOfRvaAndSizes
    put(b, kSecurityEntry, 0);
    put(b, kSecurityEntry + 4, 0);
    return b;
}

// Stamps a copy and fails the test if stamping is refused.
Bytes stamped(Bytes b) {
    EXPECT_TRUE(stampFileChecksum(b.data(), b.size()));
    return b;
}

// As signing does: the CheckSum field changes, the file is padded to eight bytes and the
// certificate table appended, and the security directory names it.
Bytes signedCopy(Bytes b, size_t tableSize = 0x300) {
    // Pads with zeros to a multiple of eight, then appends a table of 0x30 bytes whose first four
    // bytes hold its length, and points the security entry at it. For example, 0x3FB bytes gain
    // five zero bytes and the table spans 0x400 to 0x700.
    b.resize((b.size() + 7) / 8 * 8, 0);
    uint32_t table = static_cast<uint32_t>(b.size());
    b.resize(b.size() + tableSize, 0x30);
    put(b, table, static_cast<uint32_t>(tableSize));
    put(b, kSecurityEntry, table);
    put(b, kSecurityEntry + 4, static_cast<uint32_t>(tableSize));
    put(b, kChecksumField, 0x0001D3C5);
    return b;
}

// The slot at kFileCheckSlot holds the number of covered bytes, here the whole file. Stamping a
// stamped file must reproduce it byte for byte.
TEST(FileCheck, StampedFileIsIntactAndStampingAgainChangesNothing) {
    Bytes file = stamped(peFile());
    EXPECT_TRUE(fileIntact(file.data(), file.size()));
    EXPECT_EQ(get(file, kFileCheckSlot), file.size());
    // The header's CheckSum, which the stamp changed, is written anew.
    EXPECT_EQ(get(file, kChecksumField), peHeaderChecksum(file.data(), file.size(), kChecksumField));
    Bytes again = stamped(file);
    EXPECT_EQ(again, file);
    Bytes unstamped = peFile();
    EXPECT_FALSE(fileIntact(unstamped.data(), unstamped.size()));
}

// Sums little-endian 16-bit words, skipping the four bytes at the given offset, folds carries back
// into 16 bits and adds the file length. An odd last byte is a word with a zero high byte. Offset
// 100 lies past these arrays, so nothing is skipped.
TEST(FileCheck, PeHeaderChecksumAddsWordsWithCarriesAndTheLength) {
    const unsigned char odd[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(peHeaderChecksum(odd, sizeof odd, 100), 0x0201u + 0x0403u + 0x0005u + 5u);
    const unsigned char skipped[] = {1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 3, 4};
    EXPECT_EQ(peHeaderChecksum(skipped, sizeof skipped, 2), 0x0201u + 0x0403u + 8u);
    const unsigned char carry[] = {0xFF, 0xFF, 0x02, 0x00};
    EXPECT_EQ(peHeaderChecksum(carry, sizeof carry, 100), 0x0002u + 4u);  // 0x10001 folds to 2
}

// Every byte counts but the slot's own, the CheckSum field and the security entry; a change
// in the slot breaks the match too.
TEST(FileCheck, EveryByteButTheSignaturesFieldsIsCovered) {
    // An even and an odd length; every byte in turn is XORed with 0x5A, and only the two fields
    // that signing rewrites may change unnoticed.
    for (size_t size : {size_t(0x400), size_t(0x3FB)}) {
        const Bytes file = stamped(peFile(size));
        for (size_t at = 0; at < file.size(); ++at) {
            Bytes damaged = file;
            damaged[at] ^= 0x5A;
            bool leftOut = (at >= kChecksumField && at < kChecksumField + 4) ||
                           (at >= kSecurityEntry && at < kSecurityEntry + 8);
            EXPECT_EQ(fileIntact(damaged.data(), damaged.size()), leftOut) << size << " at " << at;
        }
    }
}

// These sizes leave zero, seven and one bytes of padding before the table.
TEST(FileCheck, SignedCopiesAreIntact) {
    for (size_t size : {size_t(0x400), size_t(0x401), size_t(0x3FF)}) {
        Bytes file = signedCopy(stamped(peFile(size)));
        EXPECT_TRUE(fileIntact(file.data(), file.size())) << size;
    }
}

// Bytes after the covered ones are a certificate table and its padding, exactly, or damage.
TEST(FileCheck, TrailingBytesOtherThanACertificateTableAreDamage) {
    const Bytes original = stamped(peFile(0x3FB));  // five bytes of padding when signed
    const Bytes signedFile = signedCopy(original);
    // The signed copy's table begins at 0x400, right after the five padding bytes.
    const uint32_t table = get(signedFile, kSecurityEntry);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    Bytes appended = original;
    appended.push_back(0);
    cases.push_back({"a byte appended, no table", appended});
    Bytes padding = signedFile;
    // The second of the five padding bytes.
    padding[original.size() + 1] = 1;
    cases.push_back({"padding not zero", padding});
    Bytes longer = signedFile;
    longer.push_back(0);
    cases.push_back({"a byte after the table", longer});
    Bytes shorter = signedFile;
    shorter.pop_back();
    cases.push_back({"the table cut short", shorter});
    Bytes early = signedFile;
    // Moving the start back 8 and growing the size by 8 keeps the end at the file's end. Only the
    // start, now 0x3F8 and below the 0x3FB covered bytes, is wrong.
    put(early, kSecurityEntry, table - 8);
    put(early, kSecurityEntry + 4, get(early, kSecurityEntry + 4) + 8);
    cases.push_back({"the table starting inside the covered bytes", early});
    Bytes farPadding = original;
    // Eleven zero bytes of padding before a 16-byte table, so only the padding length is wrong.
    farPadding.resize(original.size() + 11, 0);
    const uint32_t farTable = static_cast<uint32_t>(farPadding.size());
    farPadding.resize(farPadding.size() + 16, 0x30);
    put(farPadding, kSecurityEntry, farTable);
    put(farPadding, kSecurityEntry + 4, 16);
    cases.push_back({"eight bytes of padding or more", farPadding});
    Bytes tiny = signedFile;
    // Size and end agree at 4 bytes, fewer than the table's header needs.
    tiny.resize(table + 4);
    put(tiny, kSecurityEntry + 4, 4);
    cases.push_back({"a table too small for its header", tiny});
    Bytes lengthPastEnd = signedFile;
    // The stamped length is set one byte past the end of the file.
    put(lengthPastEnd, kFileCheckSlot, static_cast<uint32_t>(signedFile.size() + 1));
    cases.push_back({"covered length past the end", lengthPastEnd});
    Bytes wrapped = signedFile;
    // 0xFFFFFFF8 plus the size wraps modulo 2^32 to exactly the file's length, so a sum that
    // ignored the wrap would see a table ending at the file's end.
    put(wrapped, kSecurityEntry, 0xFFFFFFF8u);
    put(wrapped, kSecurityEntry + 4, static_cast<uint32_t>(signedFile.size() + 8));
    cases.push_back({"offset and size that wrap", wrapped});
    for (const Case& c : cases) EXPECT_FALSE(fileIntact(c.bytes.data(), c.bytes.size())) << c.what;
}

TEST(FileCheck, OnlyUnsignedPe32FilesAreStamped) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
    };
    // 0x20 puts the PE header inside the 0x40-byte DOS header, and 0x3F0 leaves too few bytes in
    // the 0x400-byte file. An optional header of 96+32 bytes ends where the 8-byte security entry
    // would begin.
    const Case cases[] = {
        {"no MZ", 0, 'X', 1},
        {"no PE signature", kHeader + 1, 'X', 1},
        {"PE32+", kOptional, 0x20B, 2},
        {"PE header inside the DOS header", 0x3C, 0x20, 4},
        {"PE header past the end", 0x3C, 0x3F0, 4},
        {"PE header offset that wraps", 0x3C, 0xFFFFFFF0u, 4},
        {"optional header too small for the security entry", kHeader + 20, 96 + 8 * 4, 2},
        {"four data directories only", kOptional + 92, 4, 4},
        {"already signed", kSecurityEntry, 0x400, 4},
    };
    // Each case changes one field of a valid unsigned file. Stamping must refuse it, and since
    // nothing was stamped, fileIntact must fail too.
    for (const Case& c : cases) {
        Bytes file = peFile();
        put(file, c.at, c.value, c.width);
        EXPECT_FALSE(stampFileChecksum(file.data(), file.size())) << c.what;
        EXPECT_FALSE(fileIntact(file.data(), file.size())) << c.what;
    }
    Bytes file = peFile();
    // Sizes: none at all, one byte short of the DOS header, and one byte short of the security
    // entry's end.
    for (size_t size : {size_t(0), size_t(0x3F), kSecurityEntry + 7})
        EXPECT_FALSE(stampFileChecksum(file.data(), size)) << size;
}

}  // namespace
