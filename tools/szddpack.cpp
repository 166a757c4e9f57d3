// szddpack INPUT OUTPUT: compresses a file into SZDD (mode "A") with an optimal parse.
// The input is read into one buffer of its exact size; the output goes to the file as it is
// produced, so memory stays at the input's size and a little more.
#include "tools/szdd_encoder.h"
#include <stdio.h>
#include <sys/stat.h>
#include <memory>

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
    size_t size = size_t(info.st_size);
    std::unique_ptr<unsigned char[]> data(new unsigned char[size ? size : 1]);
    if (fread(data.get(), 1, size, in.get()) != size || fgetc(in.get()) != EOF) {
        fprintf(stderr, "szddpack: cannot read %s whole\n", argv[1]);
        return 1;
    }
    File out(argv[2], "wb");
    if (!out.get()) {
        perror(argv[2]);
        return 1;
    }
    FileOutput sink(out.get());
    if (!szddCompressTo(data.get(), size, sink) || !out.close()) {
        perror(argv[2]);
        remove(argv[2]);
        return 1;
    }
    return 0;
}
