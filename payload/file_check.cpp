#include "payload/file_check.h"

#include "payload/checksum.h"

namespace {

uint32_t readWord(const unsigned char* bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8;
}

void writeLong(unsigned char* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

enum {
    kPeSignatureSize = 4,
    kFileHeaderSize = 20,
    kOptionalMagicPe32 = 0x10B,
    kChecksumOffset = 64,        // in the optional header
    kDirectoryCountOffset = 92,
    kDirectoriesOffset = 96,
    kSecurityDirectory = 4,
    kCertificateAlignment = 8,
};

}  // namespace

bool findSignatureFields(const unsigned char* bytes, size_t size, PeSignatureFields* fields) {
    if (size < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return false;
    const size_t header = readChecksum(bytes + 0x3C);
    const size_t directoriesSize = kDirectoriesOffset + 8 * (kSecurityDirectory + 1);
    // The PE header after the DOS header, so that the slot is none of its fields.
    if (header < 0x40 || header > size ||
        size - header < kPeSignatureSize + kFileHeaderSize + directoriesSize)
        return false;
    const size_t optional = header + kPeSignatureSize + kFileHeaderSize;
    if (bytes[header] != 'P' || bytes[header + 1] != 'E' || bytes[header + 2] || bytes[header + 3])
        return false;
    if (readWord(bytes, header + 20) < directoriesSize ||
        readWord(bytes, optional) != kOptionalMagicPe32 ||
        readChecksum(bytes + optional + kDirectoryCountOffset) <= kSecurityDirectory)
        return false;
    fields->checksumField = optional + kChecksumOffset;
    fields->securityDirectory = optional + kDirectoriesOffset + 8 * kSecurityDirectory;
    return true;
}

bool fileChecksum(const unsigned char* bytes, size_t covered, uint32_t* crc) {
    PeSignatureFields fields;
    if (!findSignatureFields(bytes, covered, &fields)) return false;
    // Left out, in file order: the slot, the CheckSum field, the security directory entry.
    const size_t skipped[][2] = {{kFileCheckSlot, kFileCheckSlotSize},
                                 {fields.checksumField, 4},
                                 {fields.securityDirectory, 8}};
    uint32_t c = 0;
    size_t at = 0;
    for (const auto& skip : skipped) {
        c = crc32Update(c, bytes + at, skip[0] - at);
        at = skip[0] + skip[1];
    }
    *crc = crc32Update(c, bytes + at, covered - at);
    return true;
}

uint32_t peHeaderChecksum(const unsigned char* bytes, size_t size, size_t checksumField) {
    // Sixteen-bit words added with their carries folded back in, the field itself left out,
    // then the file's length added.
    uint32_t sum = 0;
    for (size_t at = 0; at < size; at += 2) {
        if (at >= checksumField && at < checksumField + 4) continue;
        sum += bytes[at] | (at + 1 < size ? static_cast<uint32_t>(bytes[at + 1]) << 8 : 0u);
        sum = (sum & 0xFFFFu) + (sum >> 16);
    }
    sum = (sum & 0xFFFFu) + (sum >> 16);
    return sum + static_cast<uint32_t>(size);
}

bool stampFileChecksum(unsigned char* bytes, size_t size) {
    PeSignatureFields fields;
    uint32_t crc;
    if (size > 0xFFFFFFFFu || !findSignatureFields(bytes, size, &fields)) return false;
    // A signature would lie beyond the covered bytes and be left out: stamp before signing.
    for (int i = 0; i < 8; ++i)
        if (bytes[fields.securityDirectory + i]) return false;
    if (!fileChecksum(bytes, size, &crc)) return false;
    writeLong(bytes, kFileCheckSlot, static_cast<uint32_t>(size));
    writeLong(bytes, kFileCheckSlot + 4, crc);
    // The header's own checksum, which the strip step wrote, then holds again.
    writeLong(bytes, fields.checksumField, peHeaderChecksum(bytes, size, fields.checksumField));
    return true;
}

bool fileIntact(const unsigned char* bytes, size_t size) {
    PeSignatureFields fields;
    if (!findSignatureFields(bytes, size, &fields)) return false;
    const size_t covered = readChecksum(bytes + kFileCheckSlot);
    uint32_t crc;
    if (covered > size || !fileChecksum(bytes, covered, &crc) ||
        crc != readChecksum(bytes + kFileCheckSlot + 4))
        return false;
    if (covered == size) return true;
    // More bytes: only the certificate table of a signature, after its padding.
    const uint64_t table = readChecksum(bytes + fields.securityDirectory);
    const uint64_t tableSize = readChecksum(bytes + fields.securityDirectory + 4);
    if (table < covered || table - covered >= kCertificateAlignment || tableSize < 8 ||
        table + tableSize != size)
        return false;
    for (size_t at = covered; at < table; ++at)
        if (bytes[at]) return false;
    return true;
}
