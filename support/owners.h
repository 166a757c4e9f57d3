// Owners of kernel handles, heap blocks and COM interface pointers: each frees what it holds
// when it goes out of scope, so no early return leaves one behind. (GDI objects have theirs in
// gdi.h; registry keys in registry/; search handles, closed with FindClose, stay with their
// loops.)
#pragma once
#include <windows.h>

#include "support/text.h"

// What frees is always inlined: at -Os one shared copy would be called instead, with tests
// in it the caller already made; and such a copy, made in the link-time optimised library,
// clashes at link with the one a test program makes.

// A kernel handle closed with CloseHandle. The calls that make one fail in one of two ways:
// files and snapshots with INVALID_HANDLE_VALUE (FileHandle), the others (processes, tokens,
// mappings, mutexes) with null (KernelHandle). Each owner tests for its own failure value
// alone, the one its caller tested: the compiler then drops its own test as known.
template <UINT_PTR Invalid>
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = reinterpret_cast<HANDLE>(Invalid)) : handle_(handle) {}
    __attribute__((always_inline)) ~OwnedHandle() {
        if (valid()) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != reinterpret_cast<HANDLE>(Invalid); }
    // Closes the handle now; false when CloseHandle failed (a file's last write may be lost).
    __attribute__((always_inline)) bool close() {
        bool closed = !valid() || CloseHandle(handle_);
        handle_ = reinterpret_cast<HANDLE>(Invalid);
        return closed;
    }
    // Gives the handle up to the caller, who closes it.
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = reinterpret_cast<HANDLE>(Invalid);
        return handle;
    }

private:
    HANDLE handle_;
};

using FileHandle = OwnedHandle<static_cast<UINT_PTR>(-1)>;
using KernelHandle = OwnedHandle<0>;

// A block from heapAlloc, freed with heapFree.
template <typename T>
class HeapBlock {
public:
    explicit HeapBlock(T* block = nullptr) : block_(block) {}
    __attribute__((always_inline)) ~HeapBlock() { heapFree(block_); }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;

    T* get() const { return block_; }
    T* operator->() const { return block_; }
    // Frees the block held, if any, and holds `block` instead.
    __attribute__((always_inline)) void reset(T* block = nullptr) {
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
    __attribute__((always_inline)) ~ComPointer() {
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
