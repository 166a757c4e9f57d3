// Build-time: stamps a linked (and stripped) program with the checksum of its whole file,
// which the program verifies before anything else (payload/file_check.h); or, with
// --verify, checks a file as the program would, signed or not.
//   file_checksum program.exe
//   file_checksum --verify program.exe
#include <stdio.h>
#include <string.h>

#include <vector>

#include "payload/file_check.h"

namespace {

bool readAll(const char* path, std::vector<unsigned char>* bytes) {
    FILE* in = fopen(path, "rb");
    if (!in) return false;
    unsigned char block[1 << 16];
    size_t got;
    while ((got = fread(block, 1, sizeof block, in)) > 0) bytes->insert(bytes->end(), block, block + got);
    bool ok = !ferror(in);
    return fclose(in) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = argc == 3 && strcmp(argv[1], "--verify") == 0;
    if (argc != 2 && !verify) {
        fprintf(stderr, "usage: file_checksum [--verify] program.exe\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::vector<unsigned char> bytes;
    if (!readAll(path, &bytes)) {
        perror(path);
        return 1;
    }
    if (verify) {
        if (fileIntact(bytes.data(), bytes.size())) return 0;
        fprintf(stderr, "file_checksum: %s does not match its checksum\n", path);
        return 1;
    }
    if (!stampFileChecksum(bytes.data(), bytes.size())) {
        fprintf(stderr, "file_checksum: %s is no unsigned 32-bit PE file\n", path);
        return 1;
    }
    // Only the headers changed: the slot and the CheckSum field.
    PeSignatureFields fields;
    findSignatureFields(bytes.data(), bytes.size(), &fields);
    const size_t changed = fields.checksumField + 4;
    FILE* out = fopen(path, "r+b");
    if (!out || fwrite(bytes.data(), 1, changed, out) != changed || fclose(out) != 0) {
        perror(path);
        return 1;
    }
    return 0;
}
