// szddpack INPUT OUTPUT: compresses a file into SZDD (mode "A") with an optimal parse.
// The encoder reads the input a block at a time and keeps one byte per input byte; the
// output goes to the file as it is produced.
#include "tools/szdd_encoder.h"
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class File {
public:
    File(const char* path, const char* mode) : f_(fopen(path, mode)) {}
    ~File()
    {
        if (f_)
            fclose(f_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    FILE* get() const { return f_; }
    bool close()
    {
        bool ok = fclose(f_) == 0;
        f_ = nullptr;
        return ok;
    }

private:
    FILE* f_;
};

class FileInput : public SzddInput {
public:
    explicit FileInput(int fd) : fd_(fd) {}
    bool read(size_t offset, unsigned char* buffer, size_t size) override
    {
        while (size > 0) {
            ssize_t n = pread(fd_, buffer, size, off_t(offset));
            if (n <= 0)
                return false;
            buffer += n;
            offset += size_t(n);
            size -= size_t(n);
        }
        return true;
    }

private:
    int fd_;
};

class FileOutput : public SzddOutput {
public:
    explicit FileOutput(FILE* f) : f_(f) {}
    bool write(const unsigned char* bytes, size_t size) override
    {
        return fwrite(bytes, 1, size, f_) == size;
    }

private:
    FILE* f_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: szddpack INPUT OUTPUT\n");
        return 2;
    }
    File in(argv[1], "rb");
    struct stat info;
    if (!in.get() || fstat(fileno(in.get()), &info) != 0) {
        perror(argv[1]);
        return 1;
    }
    if (uint64_t(info.st_size) > 0xFFFFFFFFu) {
        fprintf(stderr, "szddpack: %s is too large for the format\n", argv[1]);
        return 1;
    }
    FileInput input(fileno(in.get()));
    File out(argv[2], "wb");
    if (!out.get()) {
        perror(argv[2]);
        return 1;
    }
    FileOutput sink(out.get());
    if (!szddCompressTo(input, size_t(info.st_size), sink) || !out.close()) {
        fprintf(stderr, "szddpack: cannot compress %s into %s\n", argv[1], argv[2]);
        remove(argv[2]);
        return 1;
    }
    return 0;
}
