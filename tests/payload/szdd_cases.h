// Hand-made SZDD files shared by the native decoder tests and the comparison with the
// platform's LZ library under Wine.
#pragma once
#include <stdint.h>
#include <string.h>
#include <vector>
#include "payload/szdd.h"

namespace szddcases {

using Bytes = std::vector<unsigned char>;

inline Bytes header(uint32_t length, unsigned char mode = 'A')
{
    Bytes b(kSzddMagic, kSzddMagic + 8);
    b.push_back(mode);
    b.push_back(0);
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(length >> (8 * i)));
    return b;
}

inline Bytes file(uint32_t length, const Bytes& data)
{
    Bytes b = header(length);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline Bytes text(const char* s) { return Bytes(s, s + strlen(s)); }

// A back-reference item: window position and length.
inline void ref(Bytes& b, unsigned from, unsigned length)
{
    b.push_back(static_cast<unsigned char>(from & 0xFF));
    b.push_back(static_cast<unsigned char>((from >> 8) << 4 | (length - 3)));
}

struct Case {
    const char* name;
    Bytes data;         // after the header
    uint32_t length;    // the header's expanded length
    Bytes expected;
    bool wellFormed;    // the data holds exactly the expanded length
};

inline std::vector<Case> handMadeCases()
{
    std::vector<Case> cases;
    cases.push_back({"empty", {}, 0, {}, true});
    // Literals only, ending in the middle of a group.
    cases.push_back({"literals", {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x01, 'i'}, 9,
                     text("abcdefghi"), true});
    // The initial window is all spaces, wherever the reference points.
    {
        Bytes d = {0x00};
        ref(d, 0, 5);
        ref(d, 4090, 18);
        cases.push_back({"initial spaces", d, 23, Bytes(23, ' '), true});
    }
    // Spaces just behind the start position, then the literals written after them, then
    // the copy's own output: 4078, 4079 (spaces), 4080 "k", 4081 "m", 4082, 4083.
    {
        Bytes d = {0x03, 'k', 'm'};
        ref(d, 4078, 6);
        cases.push_back({"spaces then own output", d, 8, text("km  km  "), true});
    }
    // "ab" at 4080 and 4081, then a copy of 6 from 4080 that reads what it writes.
    {
        Bytes d = {0x03, 'a', 'b'};
        ref(d, 4080, 6);
        cases.push_back({"overlap", d, 8, text("abababab"), true});
    }
    // A reference starting just behind the write position repeats one byte.
    {
        Bytes d = {0x01, 'x'};
        ref(d, 4080, 18);
        cases.push_back({"run", d, 19, Bytes(19, 'x'), true});
    }
    // Eighteen literals fill 4080..4095 and wrap to 0 and 1; a copy from 4094 crosses the end.
    {
        Bytes d = {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0xFF, 'I', 'J', 'K', 'L', 'M',
                   'N', 'O', 'P', 0x03, 'Q', 'R'};
        ref(d, 4094, 4);
        cases.push_back({"wrap", d, 22, text("ABCDEFGHIJKLMNOPQROPQR"), true});
    }
    // 2048 bytes, a multiple of the 1024-byte blocks: "mo" and runs of copies of it.
    {
        Bytes d;
        Bytes e = text("mo");
        size_t items = 0;
        d.push_back(0);
        size_t flagAt = 0;
        auto item = [&](bool literal) {
            if (items % 8 == 0 && items != 0) {
                flagAt = d.size();
                d.push_back(0);
            }
            if (literal)
                d[flagAt] |= static_cast<unsigned char>(1u << (items % 8));
            ++items;
        };
        for (unsigned char c : e) {
            item(true);
            d.push_back(c);
        }
        while (e.size() < 2048) {
            unsigned length = 2048 - e.size() < 18 ? unsigned(2048 - e.size()) : 18;
            item(false);
            ref(d, 4080, length);  // always the "m" of the first item: period 2 repeats
            for (unsigned i = 0; i < length; ++i)
                e.push_back(e[e.size() - 2]);
        }
        cases.push_back({"2048 bytes", d, 2048, e, true});
    }
    // Data after the expanded length is never decoded.
    cases.push_back({"trailing", {0xFF, 'a', 'b', 'c', 'd'}, 2, text("ab"), false});
    // The last reference is cut at the expanded length.
    {
        Bytes d = {0x01, 'z'};
        ref(d, 4080, 10);
        cases.push_back({"cut reference", d, 4, Bytes(4, 'z'), false});
    }
    return cases;
}

}  // namespace szddcases
