// CRC-32 (the common one of zip and PNG: reflected, polynomial 0xEDB88320, starting and
// ending inverted), as the build stamps it into the programs and they check it.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The checksum of `size` bytes following the bytes whose checksum is `crc`: 0 for nothing,
// and crc32Update(crc32Update(0, a), b) is the checksum of a followed by b.
uint32_t crc32Update(uint32_t crc, const void* bytes, size_t size);

// The stored checksum's four bytes, least significant first.
uint32_t readChecksum(const unsigned char bytes[4]);
