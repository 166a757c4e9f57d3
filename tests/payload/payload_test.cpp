// Expansion of SZDD files and payload resources under Wine: the same bytes as the platform's
// LZ expansion library, the failures that must not pass as success, and every payload id of
// this program's own resources (the same as setup.exe's) against the stand-in files.
#include <windows.h>
#include <lzexpand.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "payload/payload.h"
#include "tests/payload/szdd_cases.h"
#include "tests/common/files.h"
#include "tests/common/folders.h"

using namespace szddcases;

namespace {

// The toolkit's file reader and writer over bytes; a file that cannot be read is false
// (an empty one reads as empty).
bool readWhole(const std::string& path, Bytes* bytes)
{
    // Existence alone decides success, so an existing empty file gives true and no bytes.
    if (!fileExists(path))
        return false;
    const std::string content = fileContent(path);
    bytes->assign(content.begin(), content.end());
    return true;
}

bool writeWhole(const std::string& path, const Bytes& bytes)
{
    // The string is built from the byte range, so zero bytes inside the data are kept.
    return writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// The expansion by the platform's library, read in 1024-byte blocks.
bool expandWithLz(const std::string& path, Bytes* out)
{
    // LZOpenFileA returns a negative value on failure. Past this check, the handle is closed on
    // every path.
    OFSTRUCT record = {};
    INT handle = LZOpenFileA(const_cast<char*>(path.c_str()), &record, OF_READ);
    if (handle < 0)
        return false;
    out->clear();
    char block[1024];
    INT n;
    // A short block ends the data. A negative LZ error code ends the loop and makes the result
    // false. A length that is a multiple of 1024 ends with a read of 0, which counts as success.
    while ((n = LZRead(handle, block, sizeof block)) > 0) {
        out->insert(out->end(), block, block + n);
        if (n < 1024)
            break;
    }
    LZClose(handle);
    return n >= 0;
}

size_t countTemporaryCopies()
{
    // Counts the QK*.tmp files in the temp folder. Tests compare the count before and after
    // extraction to see that no temporary copy is left behind.
    return matchingFiles(tempDirectory() + "QK*.tmp").size();
}

// Fixed source and destination paths in the temp folder are deleted after each test, whether or
// not the test created them. Each test gets its own PayloadReader.
class Expansion : public ::testing::Test {
protected:
    void TearDown() override
    {
        DeleteFileA(source_.c_str());
        DeleteFileA(destination_.c_str());
    }
    std::string source_ = tempDirectory() + "mossel-payload-source.sz_";
    std::string destination_ = tempDirectory() + "mossel-payload-destination.bin";
    PayloadReader reader_;
};

TEST_F(Expansion, HandMadeFilesMatchTheLzLibrary)
{
    // Each case is written as a compressed file and expanded. The output must equal the expected
    // bytes even for malformed cases, and for well-formed ones the platform library must give the
    // same bytes.
    for (const Case& c : handMadeCases()) {
        ASSERT_TRUE(writeWhole(source_, file(c.length, c.data)));
        Bytes ours;
        EXPECT_TRUE(reader_.expandCompressedFile(source_.c_str(), destination_.c_str())) << c.name;
        ASSERT_TRUE(readWhole(destination_, &ours)) << c.name;
        EXPECT_EQ(c.expected, ours) << c.name;
        if (c.wellFormed) {
            Bytes platform;
            ASSERT_TRUE(expandWithLz(source_, &platform)) << c.name;
            EXPECT_EQ(platform, ours) << c.name;
        }
    }
}

// The corpus folder holds each input X with X.sz (our encoder) and X_ (mscompress).
TEST_F(Expansion, CorpusMatchesTheLzLibrary)
{
    // Each "*.sz" name without its three-character extension names the original, and each original
    // is checked in two packed forms. So 16 files means at least eight originals were found.
    const std::string corpus = MOSSEL_CORPUS_DIR "/";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((corpus + "*.sz").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    int files = 0;
    do {
        std::string original = corpus + std::string(found.cFileName, strlen(found.cFileName) - 3);
        Bytes expected;
        ASSERT_TRUE(readWhole(original, &expected)) << original;
        for (const std::string& packed : {original + ".sz", original + "_"}) {
            Bytes platform, ours;
            ASSERT_TRUE(expandWithLz(packed, &platform)) << packed;
            ASSERT_TRUE(reader_.expandCompressedFile(packed.c_str(), destination_.c_str())) << packed;
            ASSERT_TRUE(readWhole(destination_, &ours));
            EXPECT_TRUE(platform == ours) << packed;
            EXPECT_TRUE(expected == ours) << packed;
            ++files;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_GE(files, 16);
}

TEST_F(Expansion, DamagedFilesFailWithoutLeavingADestination)
{
    // A flag byte of all ones is followed by eight literal bytes, then a flag of 1 by one more
    // literal. Byte 10 begins the length field.
    const Bytes good = file(9, {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x01, 'i'});
    struct Damage {
        const char* name;
        Bytes file;
        bool destinationKept;  // refused before the destination was opened
    };
    Bytes badMagic = good;
    // Byte 3 lies in the magic, and byte 8 is the mode byte.
    badMagic[3] = 'Q';
    Bytes modeB = good;
    modeB[8] = 'B';
    Bytes longer = good;
    longer[10] = 20;  // claims more than the data holds
    Bytes impossible = good;
    for (int i = 10; i < 14; ++i) impossible[i] = 0xFF;  // more than any data this size gives
    // Header faults and an impossible length are refused with the old destination kept. A
    // truncated or over-long body fails during expansion, and then the destination must be gone,
    // not left partly written.
    const Damage cases[] = {
        {"truncated", Bytes(good.begin(), good.end() - 3), false},
        {"longer than the data", longer, false},
        {"length FFFFFFFF", impossible, true},
        {"header only", Bytes(good.begin(), good.begin() + kSzddHeaderSize), true},
        {"wrong magic", badMagic, true},
        {"mode B", modeB, true},
        {"short header", Bytes(good.begin(), good.begin() + 10), true},
    };
    for (const Damage& d : cases) {
        ASSERT_TRUE(writeWhole(source_, d.file));
        ASSERT_TRUE(writeWhole(destination_, text("earlier")));
        EXPECT_FALSE(reader_.expandCompressedFile(source_.c_str(), destination_.c_str())) << d.name;
        Bytes left;
        EXPECT_EQ(d.destinationKept, readWhole(destination_, &left)) << d.name;
        if (d.destinationKept) {
            EXPECT_EQ(text("earlier"), left) << d.name;
        }
    }
}

TEST_F(Expansion, ReplacesAnExistingDestinationWhateverTheLastError)
{
    // An access-denied last error set beforehand must not make the call fail. The longer old file
    // must be replaced whole, not overwritten in part.
    ASSERT_TRUE(writeWhole(source_, file(3, {0x07, 'n', 'e', 'w'})));
    ASSERT_TRUE(writeWhole(destination_, text("a longer earlier file")));
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(reader_.expandCompressedFile(source_.c_str(), destination_.c_str()));
    Bytes out;
    ASSERT_TRUE(readWhole(destination_, &out));
    EXPECT_EQ(text("new"), out);
}

TEST_F(Expansion, MissingSourceOrUnwritableDestinationFails)
{
    // A missing source fails and keeps the earlier destination. A destination in a missing folder
    // fails and leaves the source in place.
    ASSERT_TRUE(writeWhole(destination_, text("earlier")));
    EXPECT_FALSE(reader_.expandCompressedFile(source_.c_str(), destination_.c_str()));
    Bytes left;
    ASSERT_TRUE(readWhole(destination_, &left));
    EXPECT_EQ(text("earlier"), left);

    ASSERT_TRUE(writeWhole(source_, file(3, {0x07, 'a', 'b', 'c'})));
    std::string nowhere = tempDirectory() + "mossel-no-such-folder\\out.bin";
    EXPECT_FALSE(reader_.expandCompressedFile(source_.c_str(), nowhere.c_str()));
    EXPECT_TRUE(fileExists(source_));
}

struct Standin {
    int id;
    const char* file;
};
// Payload resource ids, each with the file its expansion must equal byte for byte.
const Standin kStandins[] = {
    {998, "NetMossel.dll"},     {999, "wizard.bmp"},      {3000, "PhoneMossel.exe"},
    {3001, "PhoneMossel.hlp"},  {3002, "PhoneMossel.cnt"}, {3003, "PhoneMosselUninstall.exe"},
};

TEST_F(Expansion, EveryPayloadResourceGivesItsStandin)
{
    // The destination is pre-filled each time, so extraction must replace it. Afterwards the
    // QK*.tmp count must be unchanged.
    size_t copiesBefore = countTemporaryCopies();
    for (const Standin& s : kStandins) {
        Bytes expected, out;
        ASSERT_TRUE(readWhole(std::string(MOSSEL_STANDINS_DIR "/") + s.file, &expected)) << s.file;
        ASSERT_TRUE(writeWhole(destination_, text("an earlier installation")));
        EXPECT_TRUE(reader_.extractResource(s.id, destination_.c_str())) << s.id;
        ASSERT_TRUE(readWhole(destination_, &out));
        EXPECT_TRUE(expected == out) << s.file << ": " << out.size() << " bytes";
    }
    EXPECT_EQ(copiesBefore, countTemporaryCopies());
}

TEST_F(Expansion, WizardBitmapHasTheExpectedLayout)
{
    Bytes bmp;
    ASSERT_TRUE(reader_.extractResource(kPayloadWizardBitmap, destination_.c_str()));
    ASSERT_TRUE(readWhole(destination_, &bmp));
    ASSERT_EQ(28440u, bmp.size());
    // Reads a little-endian 32-bit header field. The pixel offset 1078 is 14 + 40 + 256 * 4, so
    // the pixels follow the file header, the 40-byte info header and a full 256-entry colour
    // table.
    auto u32 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24; };
    EXPECT_EQ('B', bmp[0]);
    EXPECT_EQ('M', bmp[1]);
    EXPECT_EQ(1078, u32(10));
    EXPECT_EQ(40, u32(14));
    EXPECT_EQ(120, u32(18));
    EXPECT_EQ(228, u32(22));
    EXPECT_EQ(8, bmp[28] | bmp[29] << 8);
    EXPECT_EQ(0, u32(30));  // no compression
    EXPECT_EQ(0, u32(34));  // image size
    EXPECT_EQ(0, u32(46));  // colours used
    // The panel's light colour and base colour are in the colour table (blue, green, red).
    auto hasColour = [&](int r, int g, int b) {
        // Each table entry is four bytes starting at offset 54, and the fourth byte is not
        // compared.
        for (int i = 0; i < 256; ++i)
            if (bmp[54 + 4 * i] == b && bmp[55 + 4 * i] == g && bmp[56 + 4 * i] == r)
                return true;
        return false;
    };
    EXPECT_TRUE(hasColour(0xFF, 0xD7, 0xEF));
    EXPECT_TRUE(hasColour(0xE7, 0x8E, 0xCE));
}

TEST_F(Expansion, MissingResourceLeavesTheDestinationAlone)
{
    ASSERT_TRUE(writeWhole(destination_, text("earlier")));
    // 3004 is not among the payload ids above, so extraction must fail without writing the
    // destination.
    EXPECT_FALSE(reader_.extractResource(3004, destination_.c_str()));
    Bytes left;
    ASSERT_TRUE(readWhole(destination_, &left));
    EXPECT_EQ(text("earlier"), left);
}

TEST_F(Expansion, FailedExtractionLeavesNoTemporaryCopy)
{
    // Extracting into a folder that does not exist must fail, leave no file at that path and leave
    // no extra QK*.tmp copy.
    size_t copiesBefore = countTemporaryCopies();
    std::string nowhere = tempDirectory() + "mossel-no-such-folder\\PhoneMossel.exe";
    EXPECT_FALSE(reader_.extractResource(3000, nowhere.c_str()));
    EXPECT_FALSE(fileExists(nowhere));
    EXPECT_EQ(copiesBefore, countTemporaryCopies());
}

}  // namespace
