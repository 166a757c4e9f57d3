// NetMossel.dll: the family's Find-menu shell extension, an in-process COM server. It serves
// one class, whose objects the shell initialises through IShellExtInit.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <new>

namespace {

// {7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}
const CLSID kFindExtensionClass = {
    0x7b2e51a4, 0x3c9d, 0x4f0e, {0xa6, 0xb1, 0x52, 0xc8, 0xd0, 0xe4, 0xf9, 0x13}};

// The interface ids, here rather than from libuuid, whose tables would triple the DLL.
const IID kIidUnknown = {0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidClassFactory = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidShellExtInit = {0x000214E8, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Counts every FindExtension still alive plus every LockServer(TRUE) not yet matched by
// LockServer(FALSE); DllCanUnloadNow lets the DLL go only when this reaches zero.
LONG liveObjects = 0;  // objects and server locks that keep the DLL loaded

// Built by placement new on process-heap memory in Factory::CreateInstance and ended only by its
// own Release, which is why its destructor is private.
class FindExtension : public IShellExtInit {
public:
    FindExtension() { InterlockedIncrement(&liveObjects); }
    FindExtension(const FindExtension&) = delete;
    FindExtension& operator=(const FindExtension&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Only IUnknown and IShellExtInit are answered, both with the same pointer, and the AddRef
        // gives the caller a reference of its own.
        if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidShellExtInit)) {
            *object = static_cast<IShellExtInit*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because the members are gone once the object has destroyed
        // itself, yet the count is still returned.
        LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            // The destructor is run by hand and the block is freed with HeapFree because the
            // object sits in HeapAlloc memory and was not made with plain new.
            this->~FindExtension();
            HeapFree(GetProcessHeap(), 0, this);
            InterlockedDecrement(&liveObjects);
        }
        return ULONG(left);
    }
    // The Find menu passes no selection; there is nothing to keep.
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE, IDataObject*, HKEY) override { return S_OK; }

private:
    ~FindExtension() = default;
    // Starts at 1: the reference that the creator holds.
    LONG references_ = 1;
};

class Factory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // The factory is handed out without AddRef because its count is fixed and it is never
        // freed.
        if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static: it lives as long as the DLL.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(FindExtension));
        if (!memory)
            return E_OUTOFMEMORY;
        // The new object starts with one reference. On success QueryInterface adds the caller's
        // reference (1 to 2) and Release drops the creation reference (2 to 1). For an interface
        // it lacks, Release takes it from 1 to 0, so it is destroyed at once and *object stays
        // null.
        FindExtension* extension = new (memory) FindExtension;
        HRESULT result = extension->QueryInterface(iid, object);
        extension->Release();
        return result;
    }
    // Locks share the object counter, so a locked server reports that it cannot unload even with
    // no objects alive.
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&liveObjects);
        else
            InterlockedDecrement(&liveObjects);
        return S_OK;
    }
};

Factory factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid,
                                                                          REFIID iid,
                                                                          void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The server knows only this one class; every other CLSID is refused before the factory is
    // asked.
    if (!IsEqualCLSID(clsid, kFindExtensionClass))
        return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, object);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return liveObjects == 0 ? S_OK : S_FALSE;
}
