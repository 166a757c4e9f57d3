// The catalogue's text decoder on the real packed texts, intact and damaged: every damaged
// input is refused or gives texts that stay inside the expanded buffer, and none hangs.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "model/catalogue_texts.h"
#include "model/packed_texts.h"
#include "payload/szdd.h"
#include "tools/szdd_encoder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// The texts as the build writes them (tools/catalogue_blob), packed as the build packs them.
Bytes packedCatalogue(std::string* plain) {
    plain->assign(kLicence, strlen(kLicence) + 1);
    for (int i = 0; i < kCountryCount; ++i) plain->append(kCountryNames[i], strlen(kCountryNames[i]) + 1);
    for (int i = 0; i < kNamedTextCount; ++i)
        plain->append(kNamedTextLiterals[i], strlen(kNamedTextLiterals[i]) + 1);
    return szddCompress(reinterpret_cast<const unsigned char*>(plain->data()), plain->size());
}

void putLength(Bytes& packed, uint32_t length) {
    for (int i = 0; i < 4; ++i) packed[10 + i] = static_cast<unsigned char>(length >> (8 * i));
}

// Expands into a buffer of exactly the declared length plus one, as the catalogue does,
// and walks the texts; the sanitizers see any read or write outside it.
bool expandAndWalk(const Bytes& packed, std::vector<std::string>* texts) {
    uint32_t length = 0;
    if (!packedTextsLength(packed.data(), packed.size(), &length)) return false;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    if (!expandPackedTexts(packed.data(), packed.size(), buffer.data(), buffer.size())) return false;
    const char* const end = buffer.data() + length;
    const char* cursor = buffer.data();
    while (const char* text = nextText(&cursor, end)) {
        EXPECT_LE(text + strlen(text), end);
        texts->push_back(text);
    }
    EXPECT_LE(cursor, end + 1);
    return true;
}

TEST(PackedTexts, IntactTextsComeOutInOrder) {
    std::string plain;
    Bytes packed = packedCatalogue(&plain);
    std::vector<std::string> texts;
    ASSERT_TRUE(expandAndWalk(packed, &texts));
    ASSERT_EQ(texts.size(), static_cast<size_t>(1 + kCountryCount + kNamedTextCount));
    EXPECT_EQ(texts[0], kLicence);
    EXPECT_EQ(texts[1], kCountryNames[0]);
    EXPECT_EQ(texts.back(), kNamedTextLiterals[kNamedTextCount - 1]);
}

TEST(PackedTexts, DamagedHeadersAndLengthsAreRefused) {
    std::string plain;
    const Bytes intact = packedCatalogue(&plain);
    const uint32_t most = static_cast<uint32_t>((intact.size() - kSzddHeaderSize) * 9);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    auto withLength = [&](uint32_t length) {
        Bytes b = intact;
        putLength(b, length);
        return b;
    };
    cases.push_back({"length FFFFFFFF (plus one wraps to 0)", withLength(0xFFFFFFFFu)});
    cases.push_back({"length FFFFFFFE", withLength(0xFFFFFFFEu)});
    cases.push_back({"length 80000000", withLength(0x80000000u)});
    cases.push_back({"length beyond what the data can give", withLength(most + 1)});
    cases.push_back({"length longer than the data gives", withLength(static_cast<uint32_t>(plain.size()) + 1)});
    Bytes badMagic = intact;
    badMagic[3] ^= 0x20;
    cases.push_back({"magic", badMagic});
    Bytes modeB = intact;
    modeB[8] = 'B';
    cases.push_back({"mode", modeB});
    cases.push_back({"data cut in half", Bytes(intact.begin(), intact.begin() + intact.size() / 2)});
    cases.push_back({"header only", Bytes(intact.begin(), intact.begin() + kSzddHeaderSize)});
    cases.push_back({"header cut short", Bytes(intact.begin(), intact.begin() + kSzddHeaderSize - 1)});
    cases.push_back({"nothing", Bytes()});
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        EXPECT_FALSE(expandAndWalk(c.bytes, &texts)) << c.what;
    }
    // The limit is the format's own: the longest length the data could give still passes
    // the header check.
    uint32_t length = 0;
    Bytes atLimit = withLength(most);
    EXPECT_TRUE(packedTextsLength(atLimit.data(), atLimit.size(), &length));
}

TEST(PackedTexts, OutputSmallerThanTheLengthIsRefused) {
    std::string plain;
    Bytes packed = packedCatalogue(&plain);
    std::vector<char> buffer(plain.size());  // no room for the terminator
    EXPECT_FALSE(expandPackedTexts(packed.data(), packed.size(), buffer.data(), buffer.size()));
    buffer.resize(plain.size() + 1);
    EXPECT_TRUE(expandPackedTexts(packed.data(), packed.size(), buffer.data(), buffer.size()));
    EXPECT_EQ(0, memcmp(buffer.data(), plain.data(), plain.size()));
}

// Four bytes changed anywhere in the data: refused, or texts inside the buffer; never a
// hang or a read past it.
TEST(PackedTexts, FourBytesChangedAnywhereStayInBounds) {
    std::string plain;
    const Bytes intact = packedCatalogue(&plain);
    for (size_t at = kSzddHeaderSize; at + 4 <= intact.size(); at += 3) {
        Bytes damaged = intact;
        for (size_t i = 0; i < 4; ++i) damaged[at + i] ^= 0x5A;
        std::vector<std::string> texts;
        expandAndWalk(damaged, &texts);
        EXPECT_LE(texts.size(), plain.size() + 1) << at;
    }
}

TEST(PackedTexts, NextTextStopsAtTheEnd) {
    const char texts[] = "one\0two\0\0three";  // the array's own NUL ends "three"
    const char* const end = texts + sizeof texts - 1;
    const char* cursor = texts;
    std::vector<std::string> found;
    while (const char* text = nextText(&cursor, end)) found.push_back(text);
    EXPECT_EQ(found, (std::vector<std::string>{"one", "two", "", "three"}));
    cursor = end;
    EXPECT_EQ(nextText(&cursor, end), nullptr);
}

}  // namespace
