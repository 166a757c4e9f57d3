// A setup stopped hard at every point where its journal records a change (before the record
// reaches the disk and after, which is before the change and after the previous one), and
// at every point of its commit; the next setup's start then recovers. The machine must end
// exactly as before the run or exactly as after a complete one: the whole registry and the
// bytes of every file the installation touches. Then a recovery stopped at every point of its
// own, recovered again. setup_stoppoints.exe is setup.exe built with the test-only stops.
// A sample of the stops is recovered by restarting Windows instead, through the RunOnce
// value that the journal writes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

const char kRoot[] = "C:\\mossel-stop";
const char kEarlierDir[] = "C:\\mossel-stop\\Old\\PhoneMossel";
const char kOtherDir[] = "C:\\mossel-stop\\New\\PhoneMossel";
const DWORD kDeadline = 120000;
const DWORD kStopped = 99;  // the exit code of the test-only stop

// Everything an installation may touch: the whole registry, and each file with its bytes
// under the test's folders, the desktop and the product's names in the Windows and system
// folders (the journal and its copies included); directories as "<path>\".
struct MachineState {
    RegistrySnapshot registry;
    std::map<std::string, std::string> files;
};

// A shell link holds its target's file times, which every installation sets anew: links
// are compared by their size.
const char kLinkOf[] = "a link of ";

bool isLink(const std::string& path) {
    return path.size() > 4 && lstrcmpiA(path.c_str() + path.size() - 4, ".lnk") == 0;
}

std::string linkOrContent(const std::string& path) {
    std::string content = fileContent(path);
    if (isLink(path)) return kLinkOf + std::to_string(content.size()) + " bytes";
    return content;
}

// The bytes that put a file back as it compares: a link as a file of its size.
std::string bytesToRestore(const std::string& path, const std::string& compared) {
    if (!isLink(path) || compared.rfind(kLinkOf, 0) != 0) return compared;
    return std::string(std::stoul(compared.substr(sizeof kLinkOf - 1)), '\0');
}

void listTree(const std::string& dir, std::map<std::string, std::string>& files) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = dir + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[path + "\\"] = "";
            listTree(path, files);
        } else {
            files[path] = linkOrContent(path);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool ofTheProduct(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return lower.rfind("phonemossel", 0) == 0 || lower.rfind("netmossel", 0) == 0 ||
           lower == "wininit.ini";
}

void listProductFiles(const std::string& dir, std::map<std::string, std::string>& files) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && ofTheProduct(found.cFileName))
            files[dir + "\\" + found.cFileName] = fileContent(dir + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

MachineState currentState() {
    MachineState s;
    s.registry = takeSnapshot();
    listTree(kRoot, s.files);
    listTree(desktopDirectory(), s.files);
    listTree(defaultInstallDir(), s.files);
    listProductFiles(windowsDirectory(), s.files);
    listProductFiles(systemDirectory(), s.files);
    return s;
}

std::string differences(const MachineState& a, const MachineState& b) {
    std::string out;
    for (const RegistryChange& c : compareSnapshots(a.registry, b.registry))
        out += "  registry " + c.entry + ": " + c.before.substr(0, 60) + " -> " +
               c.after.substr(0, 60) + "\n";
    std::set<std::string> names;
    for (const auto& f : a.files) names.insert(f.first);
    for (const auto& f : b.files) names.insert(f.first);
    for (const std::string& name : names) {
        auto x = a.files.find(name), y = b.files.find(name);
        if (x == a.files.end()) out += "  file added " + name + "\n";
        else if (y == b.files.end()) out += "  file gone " + name + "\n";
        else if (x->second != y->second) out += "  file changed " + name + "\n";
    }
    return out;
}

std::string hexBytes(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

HKEY rootOf(const std::string& entry, std::string* path) {
    static const std::pair<const char*, HKEY> kRoots[] = {
        {"HKCU", HKEY_CURRENT_USER}, {"HKLM", HKEY_LOCAL_MACHINE}, {"HKCR", HKEY_CLASSES_ROOT},
        {"HKU", HKEY_USERS}};
    for (const auto& r : kRoots) {
        std::string prefix = std::string(r.first) + "\\";
        if (entry.compare(0, prefix.size(), prefix) == 0) {
            *path = entry.substr(prefix.size());
            return r.second;
        }
    }
    *path = "";
    return nullptr;
}

// Puts the machine back into `target`, whatever a run left (a complete installation, for
// the stops after the commit): files and folders, then every registry difference.
void restore(const MachineState& target) {
    MachineState now = currentState();
    for (auto it = now.files.rbegin(); it != now.files.rend(); ++it) {
        if (target.files.count(it->first)) continue;
        if (it->first.back() == '\\') {
            RemoveDirectoryA(it->first.c_str());
        } else {
            SetFileAttributesA(it->first.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(it->first.c_str());
        }
    }
    for (const auto& f : target.files) {
        auto n = now.files.find(f.first);
        if (f.first.back() == '\\') CreateDirectoryA(f.first.c_str(), nullptr);
        else if (n == now.files.end() || n->second != f.second) {
            SetFileAttributesA(f.first.c_str(), FILE_ATTRIBUTE_NORMAL);
            writeFile(f.first, bytesToRestore(f.first, f.second));
        }
    }
    std::vector<RegistryChange> changes = compareSnapshots(target.registry, now.registry);
    // Keys added go deepest first (the map's reverse order puts children before parents).
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        const RegistryChange& c = *it;
        size_t split = c.entry.find("\\\\");
        std::string path;
        if (split == std::string::npos) {  // a key "<root>\path\"
            HKEY root = rootOf(c.entry.substr(0, c.entry.size() - 1), &path);
            if (c.before.empty() && !keyExists(root, path)) continue;
            if (target.registry.count(c.entry)) createKey(root, path);
            else deleteKeyTree(root, path);
            continue;
        }
        HKEY root = rootOf(c.entry.substr(0, split), &path);
        std::string name = c.entry.substr(split + 2);
        auto t = target.registry.find(c.entry);
        if (t == target.registry.end()) {
            deleteValue(root, path, name);
        } else {
            size_t colon = t->second.find(':');
            DWORD type = static_cast<DWORD>(std::stoul(t->second.substr(0, colon)));
            std::string data = hexBytes(t->second.substr(colon + 1));
            setValue(root, path, name, type, data.data(), static_cast<DWORD>(data.size()));
        }
    }
}

std::string recoveryProgram() { return windowsDirectory() + "\\PhoneMossel.jnl.exe"; }

// Recovers by restarting Windows: the RunOnce value runs the recovery program, which cannot
// delete its own file and leaves that to the next restart: a second one takes it. Returns
// the number of restarts.
int recoverByRestart() {
    restartWindows();
    if (!fileExists(recoveryProgram())) return 1;
    restartWindows();
    return 2;
}

double secondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// "min / median / max" of some times, in seconds.
std::string spread(std::vector<double> times) {
    if (times.empty()) return "none";
    std::sort(times.begin(), times.end());
    char text[96];
    snprintf(text, sizeof text, "%.3f / %.3f / %.3f s", times.front(), times[times.size() / 2],
             times.back());
    return text;
}

DWORD runSetup(const std::string& program, const std::string& arguments, long stopAt) {
    std::string value = std::to_string(stopAt);
    SetEnvironmentVariableA("MOSSEL_STOP_AT", stopAt >= 0 ? value.c_str() : nullptr);
    SetupProcess setup;
    DWORD code = 0xFFFF;
    if (!setup.startCommandLine("\"" + program + "\" " + arguments) ||
        !setup.waitForExit(kDeadline, &code))
        code = 0xFFFF;
    SetEnvironmentVariableA("MOSSEL_STOP_AT", nullptr);
    return code;
}

class StopPoints : public ::testing::Test {
protected:
    void SetUp() override {
        setup_ = installerUnderTest();
        const std::string stopping = pathFromEnvironment("MOSSEL_SETUP_STOPPING");
        ASSERT_FALSE(setup_.empty() || stopping.empty()) << "MOSSEL_SETUP or MOSSEL_SETUP_STOPPING unset";
        stopping_ = std::string("C:\\mossel-e2e\\") +
                    (runningAs9x() ? "setup-stop-9x.exe" : "setup-stop.exe");
        ASSERT_TRUE(CopyFileA(stopping.c_str(), stopping_.c_str(), FALSE));
        const std::string uninstalling = pathFromEnvironment("MOSSEL_UNINSTALLER_STOPPING");
        ASSERT_FALSE(uninstalling.empty()) << "MOSSEL_UNINSTALLER_STOPPING unset";
        uninstallerStopping_ = std::string("C:\\mossel-e2e\\") +
                               (runningAs9x() ? "uninstall-stop-9x.exe" : "uninstall-stop.exe");
        ASSERT_TRUE(CopyFileA(uninstalling.c_str(), uninstallerStopping_.c_str(), FALSE));
        // The recovery program that a restart runs is of the family under test as well.
        if (runningAs9x())
            for (const char* name : {"setup-stop-9x.exe", "uninstall-stop-9x.exe", "PhoneMossel.jnl.exe"})
                setString(HKEY_CURRENT_USER, std::string("Software\\Wine\\AppDefaults\\") + name,
                          "Version", "win98");
        removeInstallation();
        removeDirectoryTree(kRoot);
        CreateDirectoryA(kRoot, nullptr);
    }
    void TearDown() override {
        removeInstallation();
        removeDirectoryTree(kRoot);
        DeleteFileA(stopping_.c_str());
        DeleteFileA(uninstallerStopping_.c_str());
    }

    // An earlier installation in kEarlierDir whose files differ from this payload.
    void installEarlier() {
        ASSERT_EQ(runSetup(setup_, std::string("/VERYSILENT /DIR=") + kEarlierDir, -1), 0u);
        for (const char* name : {"PhoneMossel.exe", "PhoneMossel.hlp", "PhoneMossel.cnt"})
            ASSERT_TRUE(writeFile(std::string(kEarlierDir) + "\\" + name,
                                  std::string("earlier ") + name));
        ASSERT_TRUE(writeFile(windowsDirectory() + "\\PhoneMosselUninstall.exe",
                              "earlier uninstaller"));
    }

    // Recovers a stopped run: by the next start of setup (refused at once for its folder,
    // so that it only recovers), or by restarting Windows. Returns the seconds it took.
    double recover(bool byRestart, long point) {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        if (byRestart) {
            if (recoverByRestart() == 2) ++secondRestarts_;
        } else {
            EXPECT_EQ(runSetup(setup_, "/VERYSILENT /DIR=relative", -1), 4u) << "stop " << point;
        }
        return secondsSince(start);
    }

    // The recovery stopped at each of its own points, then run again: by setup.exe, or by
    // the uninstaller started as the RunOnce value starts it. Returns the stops.
    long stopTheRecovery(bool uninstaller, long point) {
        const std::string program = uninstaller ? uninstallerStopping_ : stopping_;
        const std::string arguments = uninstaller ? "/RECOVER" : "/VERYSILENT /DIR=relative";
        const DWORD finished = uninstaller ? 0u : 4u;
        for (long inner = 0;; ++inner) {
            DWORD again = runSetup(program, arguments, inner);
            if (again != kStopped) {
                EXPECT_EQ(again, finished) << "stop " << point << ", recovery stop " << inner;
                return inner;
            }
        }
    }

    // Stops the run of `arguments` at every `stride`th point, recovers, and compares. Every
    // `restartEvery`th stop tried (the first included) and the last are recovered by
    // restarting Windows, the others by the next start of setup. At every 25th stop tried (the 11th, the 36th,
    // ...) the recovery is first stopped at each of its own points and run again, by setup;
    // at the 24th, the 49th, ... the same by the uninstaller's /RECOVER. Returns the number
    // of points.
    long everyStopPoint(const std::string& arguments, long stride, long restartEvery = 10) {
        const MachineState before = currentState();
        EXPECT_EQ(runSetup(stopping_, arguments, -1), 0u);
        const MachineState after = currentState();
        EXPECT_FALSE(differences(before, after).empty());
        restore(before);
        EXPECT_EQ(differences(before, currentState()), "") << "the test's own restore";
        long point = 0, whole = 0, recoveryStops = 0, uninstallerStops = 0, byRestart = 0;
        long tried = 0;
        std::vector<double> startTimes, restartTimes;
        secondRestarts_ = 0;
        auto stopAndRecover = [&](long at, bool restart) {
            if (restart) {
                restartTimes.push_back(recover(true, at));
                ++byRestart;
            } else {
                startTimes.push_back(recover(false, at));
            }
            MachineState now = currentState();
            std::string fromBefore = differences(before, now), fromAfter = differences(after, now);
            if (fromBefore.empty() || fromAfter.empty()) ++whole;
            EXPECT_TRUE(fromBefore.empty() || fromAfter.empty())
                << "stop " << at << (restart ? " (recovered by a restart)" : "")
                << " left a state that is neither:\nagainst before\n" << fromBefore
                << "against after\n" << fromAfter;
            if (!fromBefore.empty()) restore(before);
        };
        for (;; point += stride, ++tried) {
            DWORD code = runSetup(stopping_, arguments, point);
            if (code == 0) break;  // past the last point: a complete run
            EXPECT_EQ(code, kStopped) << "stop " << point;
            if (tried % 25 == 11) recoveryStops += stopTheRecovery(false, point);
            if (tried % 25 == 24) uninstallerStops += stopTheRecovery(true, point);
            stopAndRecover(point, tried % restartEvery == 0);
        }
        long recovered = tried;
        if (tried > 1 && (tried - 1) % restartEvery != 0) {
            // The last stop again, recovered by a restart, from the machine before the run
            // (the loop ended with a complete run).
            restore(before);
            EXPECT_EQ(runSetup(stopping_, arguments, point - stride), kStopped);
            stopAndRecover(point - stride, true);
            ++recovered;
        }
        EXPECT_EQ(whole, recovered);
        // With a stride of 1, `point` is the number of points; else it lies within a stride.
        printf("%s: stride %ld, %ld stop points tried (the run ends by itself at %ld), %ld "
               "recoveries, %ld whole; %ld of them by a restart of Windows (%ld needed a second "
               "restart for the recovery program's own deletion); %ld stops of a recovery by "
               "setup and %ld by the uninstaller's /RECOVER, each recovered again\n",
               arguments.c_str(), stride, tried, point, recovered, whole, byRestart,
               secondRestarts_, recoveryStops, uninstallerStops);
        printf("  recovery times (min / median / max): by the next start of setup %s; by a "
               "restart %s\n", spread(startTimes).c_str(), spread(restartTimes).c_str());
        return point;
    }

    std::string setup_, stopping_, uninstallerStopping_;
    long secondRestarts_ = 0;
};

// The real setup.exe ended from outside (TerminateProcess, as End task or kill -9) at the
// moment a condition first holds, then recovered by the next start.
struct KillMoment {
    const char* what;
    bool (*reached)();
};

bool journalThere() { return fileExists(windowsDirectory() + "\\PhoneMossel.jnl"); }
bool programCopied() { return fileExists(std::string(kOtherDir) + "\\PhoneMossel.exe"); }
bool entryWritten() {
    return keyExists(HKEY_LOCAL_MACHINE,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PhoneMossel") &&
           fileExists(std::string(kOtherDir) + "\\PhoneMossel.hlp");
}

// Every point of a fresh installation on the NT family; a sample elsewhere, so that the
// whole test run stays short (the points are alike in kind: a record, its change).
long strideOf(long ntStride) { return runningAs9x() ? ntStride + 2 : ntStride; }

TEST_F(StopPoints, AFreshInstallationStoppedAnywhereEndsWhole) {
    EXPECT_GT(everyStopPoint(std::string("/VERYSILENT /DIR=") + kOtherDir, strideOf(1)), 10);
}

TEST_F(StopPoints, AnInstallationOverAnEarlierOneStoppedAnywhereEndsWhole) {
    installEarlier();
    EXPECT_GT(everyStopPoint(std::string("/VERYSILENT /DIR=") + kEarlierDir, strideOf(2)), 10);
}

TEST_F(StopPoints, AnInstallationIntoAnotherFolderStoppedAnywhereEndsWhole) {
    installEarlier();
    EXPECT_GT(everyStopPoint(std::string("/VERYSILENT /DIR=") + kOtherDir, strideOf(2)), 10);
}

// 64-bit Windows runs the RunOnce values of both registry views as it starts, the 32-bit
// setup's among them: a stopped installation mends itself at the restart there too. Every
// stop tried is recovered by a restart. Only in a 64-bit prefix (stop_points_win64).
TEST_F(StopPoints, UnderWow64ARestartMendsAStoppedInstallation) {
    typedef BOOL(WINAPI * Wow64Query)(HANDLE, PBOOL);
    Wow64Query isWow64 = reinterpret_cast<Wow64Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    if (!isWow64 || !isWow64(GetCurrentProcess(), &wow64) || !wow64)
        GTEST_SKIP() << "not a 64-bit prefix";
    EXPECT_GT(everyStopPoint(std::string("/VERYSILENT /DIR=") + kOtherDir, 7, 1), 10);
}

// A removal stopped between any two of its steps (each key, file and folder that goes),
// then finished by the installed uninstaller run again, as its Uninstall entry still offers:
// the machine ends exactly as after a removal that ran through at once.
TEST_F(StopPoints, ARemovalStoppedAnywhereIsFinishedByRunningTheUninstallerAgain) {
    const std::string stopping = uninstallerStopping_;
    // Something of the user's keeps the test's folder when the removal empties its parents.
    ASSERT_TRUE(writeFile(std::string(kRoot) + "\\keep.txt", "the user's"));
    const std::string folder = std::string("\"") + kOtherDir + "\"";
    ASSERT_EQ(runSetup(setup_, "/VERYSILENT /DIR=" + folder, -1), 0u);
    const MachineState installed = currentState();
    EXPECT_EQ(runSetup(stopping, "/VERYSILENT " + folder, -1), 0u);
    const MachineState removed = currentState();
    EXPECT_FALSE(differences(installed, removed).empty());
    EXPECT_EQ(removed.files.count(std::string(kOtherDir) + "\\PhoneMossel.exe"), 0u);
    restore(installed);
    EXPECT_EQ(differences(installed, currentState()), "") << "the test's own restore";
    const std::string uninstaller = windowsDirectory() + "\\PhoneMosselUninstall.exe";
    long point = 0, finished = 0;
    for (;; ++point) {
        DWORD code = runSetup(stopping, "/VERYSILENT " + folder, point);
        if (code == 0) break;  // past the last step: a complete removal
        ASSERT_EQ(code, kStopped) << "stop " << point;
        EXPECT_EQ(runSetup(uninstaller, "/VERYSILENT " + folder, -1), 0u) << "stop " << point;
        std::string left = differences(removed, currentState());
        if (left.empty()) ++finished;
        EXPECT_EQ(left, "") << "stop " << point << " was not finished by the second run";
        restore(installed);
    }
    printf("a removal: %ld stop points, %ld finished by the uninstaller run again\n", point,
           finished);
    EXPECT_GT(point, 10);
    EXPECT_EQ(finished, point);
}

}  // namespace

TEST_F(StopPoints, EndedFromOutsideAtAFewMomentsEndsWhole) {
    installEarlier();
    const std::string arguments = std::string("/VERYSILENT /DIR=") + kOtherDir;
    const MachineState before = currentState();
    ASSERT_EQ(runSetup(setup_, arguments, -1), 0u);
    const MachineState after = currentState();
    restore(before);
    const KillMoment moments[] = {{"the journal begun", journalThere},
                                  {"the program copied", programCopied},
                                  {"the entry written", entryWritten}};
    int killed = 0;
    for (const KillMoment& moment : moments) {
        SCOPED_TRACE(moment.what);
        SetupProcess setup;
        ASSERT_TRUE(setup.startCommandLine("\"" + setup_ + "\" " + arguments));
        // Polled as fast as the test can: the moment may pass in a millisecond.
        DWORD start = GetTickCount();
        while (setup.running() && !moment.reached() && GetTickCount() - start < kDeadline) {
        }
        const bool wasKilled = setup.running();
        if (wasKilled) {
            setup.terminate();
            ++killed;
        }
        EXPECT_TRUE(setup.waitForExit(kDeadline));
        EXPECT_EQ(runSetup(setup_, "/VERYSILENT /DIR=relative", -1), 4u);
        MachineState now = currentState();
        std::string fromBefore = differences(before, now), fromAfter = differences(after, now);
        EXPECT_TRUE(fromBefore.empty() || fromAfter.empty())
            << "neither:\nagainst before\n" << fromBefore << "against after\n" << fromAfter;
        printf("ended from outside at %s: %s, then %s\n", moment.what,
               wasKilled ? "killed" : "finished first",
               fromBefore.empty() ? "as before" : (fromAfter.empty() ? "as after" : "neither"));
        if (!fromBefore.empty()) restore(before);
    }
    printf("%d of %zu runs killed before they ended\n", killed, sizeof moments / sizeof moments[0]);
}
