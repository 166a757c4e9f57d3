// The check of a whole program file against the checksum the build stamps into it, made
// before anything in the file is used. Pure: a function of the file's bytes.
//
// The checksum is a CRC-32 (payload/checksum.h) of the file as built, leaving out the bytes
// that change without damage: its own slot, and what an Authenticode signature changes (the
// PE header's CheckSum field, the security directory entry, and the certificate table the
// signature appends after at most seven bytes of zero padding).
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    // The slot: the DOS header's reserved words e_res2, which no loader reads. The length
    // the checksum covers, then the checksum, four bytes each, least significant first.
    kFileCheckSlot = 0x28,
    kFileCheckSlotSize = 8,
};

// Where the bytes a signature changes lie in a 32-bit PE file; false when `bytes` is no such
// file or its headers do not fit in it.
struct PeSignatureFields {
    size_t checksumField;      // the optional header's CheckSum, 4 bytes
    size_t securityDirectory;  // data directory 4: file offset and size of the certificates
};
bool findSignatureFields(const unsigned char* bytes, size_t size, PeSignatureFields* fields);

// The checksum of the first `covered` bytes without the slot and the signature's fields;
// false when the file has no such fields or `covered` ends inside them.
bool fileChecksum(const unsigned char* bytes, size_t covered, uint32_t* crc);

// The PE header's CheckSum of a file whose field lies at `checksumField` (as the system's
// image helper computes it).
uint32_t peHeaderChecksum(const unsigned char* bytes, size_t size, size_t checksumField);

// Writes the checksum of the whole file into its slot, and the PE header's CheckSum anew (the
// build, after linking and stripping, before signing). False for a file that is no 32-bit
// PE or is already signed.
bool stampFileChecksum(unsigned char* bytes, size_t size);

// True when the file carries the checksum of what it covers, and anything after that is an
// appended certificate table that the security directory names exactly.
bool fileIntact(const unsigned char* bytes, size_t size);
