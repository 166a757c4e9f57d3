/*
 * Takes the one-setup lock: chooses where the mutex lives from the Windows family, the version and
 * whether kernel32 exports the private-namespace calls, makes or opens the mutex there, and owns
 * it by a zero wait. A namespace that cannot be made falls back to the global name. The SetupLock
 * keeps the mutex and namespace handles until its destructor releases and closes them, mutex
 * first.
 */
#include "support/setup_lock.h"

#include "support/owners.h"
#include "support/system.h"
#include "support/system_rules.h"
#include "support/text.h"

const char kSetupLockName[] = "DodazuVozeMosselSetup";
const wchar_t kSetupLockNamespace[] = L"DodazuVoze";

namespace {

typedef HANDLE(WINAPI* CreateBoundaryCall)(LPCWSTR, ULONG);
typedef BOOL(WINAPI* AddSidCall)(HANDLE*, PSID);
typedef VOID(WINAPI* DeleteBoundaryCall)(HANDLE);
typedef HANDLE(WINAPI* CreateNamespaceCall)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR);
typedef HANDLE(WINAPI* OpenNamespaceCall)(LPVOID, LPCWSTR);
typedef BOOLEAN(WINAPI* CloseNamespaceCall)(HANDLE, ULONG);
typedef HANDLE(WINAPI* CreateMutexCall)(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR);

// Looks the name up in the kernel32 every process has loaded; null when that export is absent,
// which present() checks before any call is made.
template <typename Call>
Call kernelFunction(const char* name) {
    return reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

// The private-namespace calls, looked up: they come with Vista, and Wine 8 has none.
struct NamespaceCalls {
    CreateBoundaryCall createBoundary = kernelFunction<CreateBoundaryCall>("CreateBoundaryDescriptorW");
    AddSidCall addSid = kernelFunction<AddSidCall>("AddSIDToBoundaryDescriptor");
    DeleteBoundaryCall deleteBoundary = kernelFunction<DeleteBoundaryCall>("DeleteBoundaryDescriptor");
    CreateNamespaceCall createNamespace = kernelFunction<CreateNamespaceCall>("CreatePrivateNamespaceW");
    OpenNamespaceCall openNamespace = kernelFunction<OpenNamespaceCall>("OpenPrivateNamespaceW");
    CloseNamespaceCall closeNamespace = kernelFunction<CloseNamespaceCall>("ClosePrivateNamespace");
    CreateMutexCall createMutex = kernelFunction<CreateMutexCall>("CreateMutexW");
    bool present() const {
        return createBoundary && addSid && deleteBoundary && createNamespace && openNamespace &&
               closeNamespace && createMutex;
    }
};

// S-1-5-32-544, the Administrators group: revision 1, two sub-authorities, NT authority
// (5), then 32 (built-in domain) and 544 (administrators), little-endian.
// The system call takes it as changeable, but never writes to it.
alignas(4) const unsigned char kAdministratorsSid[] = {1, 2,    0, 0, 0, 0, 0, 5,
                                                 32, 0, 0, 0, 0x20, 0x02, 0, 0};

}  // namespace

bool SetupLock::openInPrivateNamespace(HANDLE* mutex) {
    NamespaceCalls calls;
    HANDLE boundary = calls.createBoundary(L"DodazuVozeMosselSetup", 0);
    if (!boundary) return false;
    if (calls.addSid(&boundary, const_cast<unsigned char*>(kAdministratorsSid))) {
        // Made by the first setup; a later one, also an administrator's, opens it.
        namespace_ = calls.createNamespace(nullptr, boundary, kSetupLockNamespace);
        // CreatePrivateNamespaceW fails with ERROR_ALREADY_EXISTS when another setup made the
        // namespace, and the same boundary then opens it; any other failure leaves namespace_
        // null.
        if (!namespace_ && GetLastError() == ERROR_ALREADY_EXISTS)
            namespace_ = calls.openNamespace(boundary, kSetupLockNamespace);
    }
    // The descriptor is needed only to make or open the namespace, so it is deleted on every path,
    // also when adding the group failed.
    calls.deleteBoundary(boundary);
    if (!namespace_) return false;
    *mutex = calls.createMutex(nullptr, FALSE, L"DodazuVoze\\DodazuVozeMosselSetup");
    // Access denied keeps the namespace and returns true with a null mutex; acquire calls nothing
    // that sets the error in between, reads the same error and reports the lock as held. Any other
    // failure gives the namespace up, so acquire takes the global name.
    if (!*mutex && GetLastError() != ERROR_ACCESS_DENIED) {
        calls.closeNamespace(namespace_, 0);
        namespace_ = nullptr;
        return false;
    }
    return true;
}

bool setupLockName(bool globalNamespace, char* buffer, size_t capacity) {
    return copyText(buffer, capacity, globalNamespace ? "Global\\" : "") &&
           appendText(buffer, capacity, kSetupLockName);
}

SetupLock::~SetupLock() {
    if (handle_) {
        ReleaseMutex(handle_);
        CloseHandle(handle_);
    }
    // Flag 0 closes this handle without destroying the namespace, which another setup may still
    // have open.
    if (namespace_) NamespaceCalls().closeNamespace(namespace_, 0);
}

bool SetupLock::acquire() {
    if (handle_) return true;
    const bool nineX = isWindows9x();
    const bool version5 = isWindowsVersion5OrLater();
    const bool calls = !nineX && version5 && NamespaceCalls().present();
    HANDLE mutex = nullptr;
    bool namespaceFailed = false;
    // The route is first asked with no failure; the second ask below turns a namespace failure
    // into the global name.
    if (setupLockRoute(nineX, version5, calls, false) == LockPrivateNamespace)
        namespaceFailed = !openInPrivateNamespace(&mutex);
    if (setupLockRoute(nineX, version5, calls, namespaceFailed) != LockPrivateNamespace) {
        char name[64];
        if (!setupLockName(setupLockRoute(nineX, version5, calls, namespaceFailed) == LockGlobalName,
                           name, sizeof name))
            return true;
        // Made without initial ownership: the zero wait below is what takes it, so a mutex that
        // already exists is opened and tested the same way.
        mutex = CreateMutexA(nullptr, FALSE, name);
    }
    if (!mutex) {
        // Another user's setup made it with access for its own account only.
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    KernelHandle owned(mutex);
    DWORD waited = WaitForSingleObject(mutex, 0);
    // Abandoned: its holder ended without releasing it; the lock is this run's now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return false;
    handle_ = owned.release();
    return true;
}
