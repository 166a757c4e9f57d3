// Figures for the README (never a test): how long the journal takes to record and to roll
// back a run that created many registry keys, each with one value. Under Wine, against the
// real registry; the figures per key show whether the cost grows linearly.
#include <windows.h>
#include <shlwapi.h>

#include <stdio.h>

#include "actions/journal.h"
#include "registry/regkey.h"

namespace {

const char kBenchRoot[] = "Software\\MosselRollbackBench";

double seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool measure(unsigned keys, double* record, double* rollBack) {
    SHDeleteKeyA(HKEY_CURRENT_USER, kBenchRoot);
    Journal journal;
    LARGE_INTEGER start, recorded, undone;
    QueryPerformanceCounter(&start);
    {
        RegKey key(&journal);
        char path[256];
        for (unsigned i = 0; i < keys; ++i) {
            // A hundred keys per group, so that no key holds thousands of subkeys.
            wsprintfA(path, "%s\\g%u\\k%u", kBenchRoot, i / 100, i);
            if (!key.open(HKEY_CURRENT_USER, path, false) || !key.writeString("Value", "data"))
                return false;
        }
    }
    QueryPerformanceCounter(&recorded);
    bool whole = journal.rollBack(nullptr, 0);
    QueryPerformanceCounter(&undone);
    HKEY left;
    bool gone = RegOpenKeyExA(HKEY_CURRENT_USER, kBenchRoot, 0, KEY_READ, &left) != ERROR_SUCCESS;
    if (!gone) RegCloseKey(left);
    SHDeleteKeyA(HKEY_CURRENT_USER, kBenchRoot);
    *record = seconds(start, recorded);
    *rollBack = seconds(recorded, undone);
    return whole && gone;
}

}  // namespace

int main() {
    printf("Journal of a run that created N registry keys with one value each (under Wine):\n");
    printf("%8s %12s %12s %16s\n", "keys", "record s", "rollback s", "rollback us/key");
    const unsigned kSizes[] = {1000, 16000};
    for (unsigned keys : kSizes) {
        double best = 1e9, recordBest = 1e9;
        for (int round = 0; round < 3; ++round) {
            double record = 0, rollBack = 0;
            if (!measure(keys, &record, &rollBack)) {
                printf("%8u the rollback did not remove every key\n", keys);
                return 1;
            }
            if (rollBack < best) best = rollBack;
            if (record < recordBest) recordBest = record;
        }
        printf("%8u %12.3f %12.3f %16.1f\n", keys, recordBest, best, best * 1e6 / keys);
    }
    printf("(best of 3 rounds each)\n");
    return 0;
}
