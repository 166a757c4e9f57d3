// The owners of kernel handles, heap blocks and COM pointers free what they hold at the end
// of scope, once, and nothing they gave up or never held.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include "support/owners.h"

namespace {

bool handleOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

// IUnknown's id, spelled out: the platform's GUID library is not linked.
const IID kUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool blockInUse(void* block) { return HeapValidate(GetProcessHeap(), 0, block) != FALSE; }

// Counts its references; Release at zero leaves it alive, so the test can look.
class CountedUnknown : public IUnknown {
public:
    ULONG references = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = this;
        ++references;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

}  // namespace

TEST(Owners, KernelHandleIsClosedAtTheEndOfScope) {
    HANDLE event;
    {
        KernelHandle owned(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        event = owned.get();
        ASSERT_TRUE(owned.valid());
        EXPECT_TRUE(handleOpen(event));
    }
    EXPECT_FALSE(handleOpen(event));
}

TEST(Owners, KernelHandleCloseSaysWhetherItClosedAndHoldsNothingAfter) {
    KernelHandle owned(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HANDLE event = owned.get();
    EXPECT_TRUE(owned.close());
    EXPECT_FALSE(handleOpen(event));
    EXPECT_FALSE(owned.valid());
    EXPECT_TRUE(owned.close());  // nothing held: nothing to fail
}

TEST(Owners, FileHandleIsClosedAtTheEndOfScopeAndAFailedOpenIsNot) {
    char folder[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "own", 0, path), 0u);
    {
        FileHandle owned(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(owned.valid());
        // Opened without sharing: a second open fails while the owner holds it.
        FileHandle second(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(second.valid());
        EXPECT_EQ(second.get(), INVALID_HANDLE_VALUE);
    }
    FileHandle again(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(again.valid());
    EXPECT_TRUE(again.close());
    EXPECT_TRUE(DeleteFileA(path));
    // Each kind holds its own failure value as nothing.
    FileHandle empty;
    KernelHandle none;
    EXPECT_FALSE(empty.valid());
    EXPECT_FALSE(none.valid());
    EXPECT_TRUE(empty.close());
}

TEST(Owners, KernelHandleGivenUpStaysOpen) {
    HANDLE event;
    {
        KernelHandle owned(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        event = owned.release();
        EXPECT_EQ(owned.get(), nullptr);
    }
    EXPECT_TRUE(handleOpen(event));
    CloseHandle(event);
}

TEST(Owners, HeapBlockIsFreedAtTheEndOfScopeUnlessGivenUp) {
    void* freed;
    void* kept;
    {
        HeapBlock<char> first(static_cast<char*>(heapAlloc(64)));
        HeapBlock<char> second(static_cast<char*>(heapAlloc(64)));
        freed = first.get();
        ASSERT_NE(freed, nullptr);
        EXPECT_TRUE(blockInUse(freed));
        kept = second.release();
        EXPECT_EQ(second.get(), nullptr);
    }
    EXPECT_FALSE(blockInUse(freed));
    EXPECT_TRUE(blockInUse(kept));
    heapFree(kept);
}

TEST(Owners, HeapBlockResetFreesTheBlockHeldBefore) {
    HeapBlock<char> owned(static_cast<char*>(heapAlloc(16)));
    void* first = owned.get();
    owned.reset(static_cast<char*>(heapAlloc(16)));
    EXPECT_FALSE(blockInUse(first));
    EXPECT_TRUE(blockInUse(owned.get()));
    HeapBlock<char> empty;  // holds nothing, frees nothing
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(Owners, ComPointerReleasesOnceAtTheEndOfScope) {
    CountedUnknown object;
    {
        ComPointer<IUnknown> owned;
        EXPECT_EQ(owned.get(), nullptr);
        ASSERT_EQ(object.QueryInterface(kUnknown, owned.out()), S_OK);
        EXPECT_EQ(owned.get(), &object);
        EXPECT_EQ(object.references, 2u);
    }
    EXPECT_EQ(object.references, 1u);
    { ComPointer<IUnknown> empty; }  // holds nothing, releases nothing
    EXPECT_EQ(object.references, 1u);
}
