// A setup stopped hard at every point where its journal records a change (before the record
// reaches the disk and after, which is before the change and after the previous one), and
// at every point of its commit; the next setup's start then recovers. The machine must end
// exactly as before the run or exactly as after a complete one: the whole registry and the
// bytes of every file the installation touches. Then a recovery stopped at every point of its
// own, recovered again. setup_stoppoints.exe is setup.exe built with the test-only stops.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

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
        if (runningAs9x())
            setString(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\setup-stop-9x.exe",
                      "Version", "win98");
        removeInstallation();
        removeDirectoryTree(kRoot);
        CreateDirectoryA(kRoot, nullptr);
    }
    void TearDown() override {
        removeInstallation();
        removeDirectoryTree(kRoot);
        DeleteFileA(stopping_.c_str());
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

    // Stops the run of `arguments` at every `stride`th point, recovers with the next start
    // of setup (refused at once for its folder, so that it only recovers), and compares.
    // At every 25th stop tried (the 11th, the 36th, ...), the recovery itself is first
    // stopped at each of its own points and recovered again. Returns the number of points.
    long everyStopPoint(const std::string& arguments, long stride) {
        const MachineState before = currentState();
        EXPECT_EQ(runSetup(stopping_, arguments, -1), 0u);
        const MachineState after = currentState();
        EXPECT_FALSE(differences(before, after).empty());
        restore(before);
        EXPECT_EQ(differences(before, currentState()), "") << "the test's own restore";
        long point = 0, whole = 0, recoveryStops = 0;
        long tried = 0;
        for (;; point += stride, ++tried) {
            DWORD code = runSetup(stopping_, arguments, point);
            if (code == 0) break;  // past the last point: a complete run
            EXPECT_EQ(code, kStopped) << "stop " << point;
            if (tried % 25 == 11) {
                // The recovery, stopped at each of its own points, then run again.
                for (long inner = 0;; ++inner, ++recoveryStops) {
                    DWORD again = runSetup(stopping_, "/VERYSILENT /DIR=relative", inner);
                    if (again != kStopped) {
                        EXPECT_EQ(again, 4u) << "stop " << point << ", recovery stop " << inner;
                        break;
                    }
                }
            }
            EXPECT_EQ(runSetup(setup_, "/VERYSILENT /DIR=relative", -1), 4u) << "stop " << point;
            MachineState now = currentState();
            std::string fromBefore = differences(before, now), fromAfter = differences(after, now);
            if (fromBefore.empty() || fromAfter.empty()) ++whole;
            EXPECT_TRUE(fromBefore.empty() || fromAfter.empty())
                << "stop " << point << " left a state that is neither:\nagainst before\n"
                << fromBefore << "against after\n" << fromAfter;
            if (!fromBefore.empty()) restore(before);
        }
        EXPECT_EQ(whole, tried);
        // With a stride of 1, `point` is the number of points; else it lies within a stride.
        printf("%s: stride %ld, %ld stop points tried (the run ends by itself at %ld), %ld "
               "whole; %ld stops of a recovery, each recovered again\n",
               arguments.c_str(), stride, tried, point, whole, recoveryStops);
        return point;
    }

    std::string setup_, stopping_;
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
    EXPECT_GT(everyStopPoint(std::string("/VERYSILENT /DIR=") + kEarlierDir, strideOf(3)), 10);
}

TEST_F(StopPoints, AnInstallationIntoAnotherFolderStoppedAnywhereEndsWhole) {
    installEarlier();
    EXPECT_GT(everyStopPoint(std::string("/VERYSILENT /DIR=") + kOtherDir, strideOf(3)), 10);
}

// A removal stopped between any two of its steps (each key, file and folder that goes),
// then finished by the installed uninstaller run again, as its Uninstall entry still offers:
// the machine ends exactly as after a removal that ran through at once.
TEST_F(StopPoints, ARemovalStoppedAnywhereIsFinishedByRunningTheUninstallerAgain) {
    const std::string source = pathFromEnvironment("MOSSEL_UNINSTALLER_STOPPING");
    ASSERT_FALSE(source.empty()) << "MOSSEL_UNINSTALLER_STOPPING unset";
    const std::string name = runningAs9x() ? "uninstall-stop-9x.exe" : "uninstall-stop.exe";
    const std::string stopping = "C:\\mossel-e2e\\" + name;
    ASSERT_TRUE(CopyFileA(source.c_str(), stopping.c_str(), FALSE));
    if (runningAs9x())
        setString(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\" + name, "Version", "win98");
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
    DeleteFileA(stopping.c_str());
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
