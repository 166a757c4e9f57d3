// help_file TOPICS OUTPUT: compiles the help topics into a WinHelp 3.1 file (uncompressed).
//
// TOPICS: "#" lines are comments; "@context Title" starts a topic; every other non-empty
// line is one paragraph of the current topic.
//
// The file holds the internal files |SYSTEM (version 3.1, title), |FONT (a body and a
// heading font), |TOPIC (one topic header record and paragraph records per topic, all in
// one 4 KB block) and |CONTEXT (context-name hashes to topic offsets), found through the
// directory B+ tree at the end.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Topic {
    std::string context, title;
    std::vector<std::string> paragraphs;
};

void put8(Bytes& b, unsigned v) { b.push_back(static_cast<unsigned char>(v)); }
void put16(Bytes& b, unsigned v)
{
    put8(b, v & 0xFF);
    put8(b, v >> 8 & 0xFF);
}
void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void putText(Bytes& b, const std::string& s, bool terminate = true)
{
    b.insert(b.end(), s.begin(), s.end());
    if (terminate)
        put8(b, 0);
}

// The help compiler's hash of a context name.
int32_t contextHash(const std::string& name)
{
    uint32_t hash = 0;
    for (char c : name) {
        unsigned x = 0;
        if (c >= 'A' && c <= 'Z')
            x = unsigned(c - 'A' + 17);
        else if (c >= 'a' && c <= 'z')
            x = unsigned(c - 'a' + 17);
        else if (c >= '1' && c <= '9')
            x = unsigned(c - '0');
        else if (c == '0')
            x = 10;
        else if (c == '.')
            x = 12;
        else if (c == '_')
            x = 13;
        if (x)
            hash = hash * 43 + x;
    }
    return int32_t(hash);
}

// An internal file: its 9-byte header (space reserved, space used, flags) and data.
Bytes internalFile(const Bytes& data)
{
    Bytes b;
    put32(b, uint32_t(data.size() + 9));
    put32(b, uint32_t(data.size()));
    put8(b, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A B+ tree of one leaf page holding `entries` (already sorted and encoded).
Bytes oneLeafTree(const char* structure, unsigned flags, const std::vector<Bytes>& entries)
{
    const unsigned kPageSize = 1024;
    Bytes b;
    put16(b, 0x293B);
    put16(b, flags);
    put16(b, kPageSize);
    char layout[16] = {};
    strncpy(layout, structure, sizeof layout - 1);
    b.insert(b.end(), layout, layout + 16);
    put16(b, 0);       // must be zero
    put16(b, 0);       // page splits
    put16(b, 0);       // root page
    put16(b, 0xFFFF);  // must be -1
    put16(b, 1);       // pages
    put16(b, 1);       // levels
    put32(b, uint32_t(entries.size()));
    Bytes page;
    for (const Bytes& e : entries)
        page.insert(page.end(), e.begin(), e.end());
    Bytes leaf;
    put16(leaf, unsigned(kPageSize - 8 - page.size()));  // free bytes
    put16(leaf, unsigned(entries.size()));
    put16(leaf, 0xFFFF);  // no previous page
    put16(leaf, 0xFFFF);  // no next page
    leaf.insert(leaf.end(), page.begin(), page.end());
    leaf.resize(kPageSize, 0);
    b.insert(b.end(), leaf.begin(), leaf.end());
    return b;
}

// Compressed numbers of the topic records.
void putCompressedLong(Bytes& b, unsigned v) { put16(b, 0x8000 + 2 * v); }
void putCompressedUshort(Bytes& b, unsigned v)
{
    if (v < 128)
        put8(b, 2 * v);
    else
        put16(b, 2 * v + 1);
}

struct Record {
    Bytes data1;  // after the 21-byte link header
    Bytes data2;
    unsigned type;
    unsigned characters;  // paragraph length, for topic offsets
};

Record paragraph(const std::string& text, unsigned font)
{
    Record r;
    r.type = 0x20;
    r.characters = unsigned(text.size() + 1);
    // Texts: before the font change, the paragraph, after the paragraph mark.
    put8(r.data2, 0);
    putText(r.data2, text);
    put8(r.data2, 0);
    putCompressedLong(r.data1, unsigned(r.data2.size()));
    putCompressedUshort(r.data1, r.characters);
    put8(r.data1, 0);
    put8(r.data1, 0x80);
    put16(r.data1, 0);
    put16(r.data1, 0x0004);       // paragraph attributes: space after
    put8(r.data1, 0x80 + 2 * 6);  // six half-points
    put8(r.data1, 0x80);          // font change
    put16(r.data1, font);
    put8(r.data1, 0x82);  // end of paragraph
    put8(r.data1, 0xFF);  // end of formatting
    return r;
}

bool readTopics(const char* path, std::vector<Topic>* topics)
{
    FILE* f = fopen(path, "r");
    if (!f)
        return false;
    char line[4096];
    while (fgets(line, sizeof line, f)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (s.empty() || s[0] == '#')
            continue;
        if (s[0] == '@') {
            size_t space = s.find(' ');
            Topic t;
            t.context = s.substr(1, space == std::string::npos ? std::string::npos : space - 1);
            t.title = space == std::string::npos ? t.context : s.substr(space + 1);
            topics->push_back(t);
        } else if (!topics->empty()) {
            topics->back().paragraphs.push_back(s);
        }
    }
    fclose(f);
    return !topics->empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: help_file TOPICS OUTPUT\n");
        return 2;
    }
    std::vector<Topic> topics;
    if (!readTopics(argv[1], &topics)) {
        fprintf(stderr, "help_file: no topics in %s\n", argv[1]);
        return 1;
    }

    // The records in order, each topic a header and its paragraphs (the title first, in the
    // heading font). Positions: a record at byte p of the block data is addressed as p + 12
    // (the block header's size); topic offsets count paragraph characters.
    std::vector<Record> records;
    std::vector<size_t> headerIndex;
    for (const Topic& t : topics) {
        headerIndex.push_back(records.size());
        Record header;
        header.type = 0x02;
        header.characters = 0;
        header.data1.assign(28, 0);  // the topic header, filled in once positions are known
        putText(header.data2, t.title);
        records.push_back(header);
        records.push_back(paragraph(t.title, 1));
        for (const std::string& p : t.paragraphs)
            records.push_back(paragraph(p, 0));
    }
    std::vector<uint32_t> position(records.size() + 1), offset(records.size() + 1);
    position[0] = 12;
    offset[0] = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        position[i + 1] = position[i] + 21 + uint32_t(records[i].data1.size() + records[i].data2.size());
        offset[i + 1] = offset[i] + records[i].characters;
    }
    for (size_t t = 0; t < topics.size(); ++t) {
        size_t h = headerIndex[t];
        size_t next = t + 1 < topics.size() ? headerIndex[t + 1] : records.size();
        Bytes& d = records[h].data1;
        set32(d, 0, position[next] - position[h]);  // the topic's records in bytes
        set32(d, 4, t > 0 ? offset[headerIndex[t - 1]] : 0xFFFFFFFF);  // browse back
        set32(d, 8, t + 1 < topics.size() ? offset[headerIndex[t + 1]] : 0xFFFFFFFF);
        set32(d, 12, uint32_t(t));                   // topic number
        set32(d, 16, 0xFFFFFFFF);                    // no non-scrolling part
        set32(d, 20, position[h + 1]);               // the scrolling part
        set32(d, 24, t + 1 < topics.size() ? position[headerIndex[t + 1]] : 0xFFFFFFFF);
    }

    const size_t kBlockSize = 4096;
    Bytes topic;
    put32(topic, position[records.size() - 1]);          // last topic link
    put32(topic, 12);                                    // first topic link
    put32(topic, position[headerIndex.back()]);          // last topic header
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        put32(topic, uint32_t(21 + r.data1.size() + r.data2.size()));  // block size
        put32(topic, uint32_t(r.data2.size()));
        put32(topic, i > 0 ? position[i - 1] : 0xFFFFFFFF);
        put32(topic, i + 1 < records.size() ? position[i + 1] : 0xFFFFFFFF);
        put32(topic, uint32_t(21 + r.data1.size()));
        put8(topic, r.type);
        topic.insert(topic.end(), r.data1.begin(), r.data1.end());
        topic.insert(topic.end(), r.data2.begin(), r.data2.end());
    }
    if (topic.size() > kBlockSize) {
        fprintf(stderr, "help_file: the topics exceed one %zu-byte block\n", kBlockSize);
        return 1;
    }
    topic.resize(kBlockSize, 0);

    Bytes system;
    put16(system, 0x036C);
    put16(system, 21);  // version 3.1
    put16(system, 1);
    put32(system, 0);   // generation date
    put16(system, 0);   // uncompressed, 4 KB topic blocks
    put16(system, 1);   // title record
    std::string title = "PhoneMossel Help";
    put16(system, unsigned(title.size() + 1));
    putText(system, title);

    Bytes font;
    const char face[20] = "Arial";
    put16(font, 1);   // face names
    put16(font, 2);   // descriptors
    put16(font, 8);   // face names' offset
    put16(font, 28);  // descriptors' offset
    font.insert(font.end(), face, face + 20);
    const unsigned descriptors[2][2] = {{0x00, 20}, {0x01, 28}};  // attributes, half-points
    for (const auto& d : descriptors) {
        put8(font, d[0]);
        put8(font, d[1]);
        put8(font, 3);  // swiss
        put16(font, 0);
        put8(font, d[0] ? 0x60 : 0);  // heading in purple
        put8(font, 0);
        put8(font, d[0] ? 0x80 : 0);
        put8(font, 0xFF);
        put8(font, 0xFF);
        put8(font, 0xFF);
    }

    std::vector<std::pair<int32_t, uint32_t>> hashes;
    for (size_t t = 0; t < topics.size(); ++t)
        hashes.push_back({contextHash(topics[t].context), offset[headerIndex[t]]});
    std::sort(hashes.begin(), hashes.end());
    std::vector<Bytes> contextEntries;
    for (const auto& h : hashes) {
        Bytes e;
        put32(e, uint32_t(h.first));
        put32(e, h.second);
        contextEntries.push_back(e);
    }

    // Internal files after the 16-byte header, then the directory.
    const std::pair<const char*, Bytes> files[] = {
        {"|CONTEXT", internalFile(oneLeafTree("L4", 0x0002, contextEntries))},
        {"|FONT", internalFile(font)},
        {"|SYSTEM", internalFile(system)},
        {"|TOPIC", internalFile(topic)},
    };
    Bytes out(16, 0);
    std::vector<Bytes> directoryEntries;
    for (const auto& f : files) {
        Bytes e;
        putText(e, f.first);
        put32(e, uint32_t(out.size()));
        directoryEntries.push_back(e);
        out.insert(out.end(), f.second.begin(), f.second.end());
    }
    uint32_t directoryAt = uint32_t(out.size());
    Bytes directory = internalFile(oneLeafTree("z4", 0x0402, directoryEntries));
    out.insert(out.end(), directory.begin(), directory.end());
    set32(out, 0, 0x00035F3F);
    set32(out, 4, directoryAt);
    set32(out, 8, 0xFFFFFFFF);  // no free blocks
    set32(out, 12, uint32_t(out.size()));

    FILE* f = fopen(argv[2], "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        perror(argv[2]);
        remove(argv[2]);
        return 1;
    }
    return 0;
}
