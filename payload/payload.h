// Payload extraction: SZDD-compressed resources of type "CUSTOM" written out as files.
#pragma once

// Resource ids of the payload.
enum PayloadId {
    kPayloadShellExtension = 998,  // NetMossel.dll
    kPayloadWizardBitmap = 999,
    kPayloadProgramBase = 3000,    // + 1000 * product: program, help, contents, uninstaller
};
class PayloadReader {
public:
    PayloadReader() = default;
    PayloadReader(const PayloadReader&) = delete;
    PayloadReader& operator=(const PayloadReader&) = delete;

    // Expands resource `id` into `destination`, replacing any file there. No partial
    // destination is left on failure.
    bool extractResource(int id, const char* destination);
    // Expands an SZDD file into `destination`, as above.
    bool expandCompressedFile(const char* source, const char* destination);

private:
    // Output goes out in blocks of this size: memory stays flat whatever the file's size,
    // and a large file takes few writes.
    unsigned char block_[64 * 1024];
};
