// Owners of kernel handles, heap blocks and COM interface pointers: each frees what it holds
// when it goes out of scope, so no early return leaves one behind. (GDI objects have theirs in
// gdi.h; registry keys in registry/; search handles, closed with FindClose, stay with their
// loops.)
#pragma once
#include <windows.h>

#include "support/text.h"

// A kernel handle closed with CloseHandle: a file, mapping, process, token, snapshot or mutex.
// Files and snapshots fail with INVALID_HANDLE_VALUE, the others with null: neither is closed.
class KernelHandle {
public:
    explicit KernelHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~KernelHandle() { close(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    // Closes the handle now; false when CloseHandle failed (a file's last write may be lost).
    bool close() {
        bool closed = !valid() || CloseHandle(handle_);
        handle_ = nullptr;
        return closed;
    }
    // Gives the handle up to the caller, who closes it.
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    HANDLE handle_;
};

// A block from heapAlloc, freed with heapFree.
template <typename T>
class HeapBlock {
public:
    explicit HeapBlock(T* block = nullptr) : block_(block) {}
    ~HeapBlock() { heapFree(block_); }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;

    T* get() const { return block_; }
    T* operator->() const { return block_; }
    // Frees the block held, if any, and holds `block` instead.
    void reset(T* block = nullptr) {
        heapFree(block_);
        block_ = block;
    }
    // Gives the block up to the caller, who frees it.
    T* release() {
        T* block = block_;
        block_ = nullptr;
        return block;
    }

private:
    T* block_;
};

// A COM interface pointer, released with Release.
template <typename Interface>
class ComPointer {
public:
    explicit ComPointer(Interface* pointer = nullptr) : pointer_(pointer) {}
    ~ComPointer() {
        if (pointer_) pointer_->Release();
    }
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;

    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    // Where CoCreateInstance or QueryInterface writes the pointer; it must hold none yet.
    void** out() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_;
};
