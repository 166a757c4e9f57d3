// Start-up and installation timings of setup.exe under Wine, as medians of several runs:
// start to the first window (against a program that only shows a message box), start to
// the first wizard page, and Finish to the final message.
//   bench.exe <setup.exe> <msgbox_only.exe> [runs]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/scenario.h"
#include "tests/e2e/ui.h"

namespace {

double now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * counter.QuadPart / frequency.QuadPart;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds from start to the first visible window of the program; it is then ended.
double timeToFirstWindow(const char* exe) {
    SetupProcess process;
    double start = now();
    if (!process.start(exe)) return -1;
    while (!process.findAnyWindow()) {
        if (now() - start > 30000) return -1;
        Sleep(1);
    }
    double elapsed = now() - start;
    process.waitForExit(0);
    return elapsed;
}

// Start to the first wizard page, and Finish to the final message, for one installation.
bool timeInstallation(const char* exe, double* toWizard, double* finishToMessage) {
    SetupProcess setup;
    double start = now();
    if (!setup.start(exe)) return false;
    HWND sheet = nullptr;
    while (!(sheet = setup.waitForWizard(0)) || pageKind(currentPage(sheet)) != kLicence) {
        if (now() - start > 30000) return false;
        Sleep(1);
    }
    *toWizard = now() - start;
    const PageKind pages[] = {kLicence, kUserDetails, kInstallOptions, kProxy};
    for (PageKind kind : pages) {
        if (!waitForPage(sheet, kind, 30000)) return false;
        if (kind != kProxy) pressSheetButton(sheet, kSheetNext);
    }
    double finish = now();
    pressSheetButton(sheet, kSheetFinish);
    HWND box = nullptr;
    while (!(box = setup.findMessageBox())) {
        if (now() - finish > 60000) return false;
        Sleep(1);
    }
    *finishToMessage = now() - finish;
    answerMessageBox(box, IDOK);
    return setup.waitForExit(30000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench setup.exe msgbox_only.exe [runs]\n");
        return 2;
    }
    int runs = argc > 3 ? atoi(argv[3]) : 5;
    std::vector<double> baseline, first, ratio, wizard, install;
    for (int i = 0; i < runs; ++i) {
        baseline.push_back(timeToFirstWindow(argv[2]));
        first.push_back(timeToFirstWindow(argv[1]));
        // Each run's pair started one after the other: their ratio is less swayed by what
        // else the shared machine does meanwhile than the ratio of the two medians.
        if (baseline.back() > 0 && first.back() > 0) ratio.push_back(first.back() / baseline.back());
        double toWizard = 0, finishToMessage = 0;
        removeInstallation();
        if (timeInstallation(argv[1], &toWizard, &finishToMessage)) {
            wizard.push_back(toWizard);
            install.push_back(finishToMessage);
        }
    }
    removeInstallation();
    double b = median(baseline), f = median(first);
    printf("start to first window, message box only: %8.1f ms\n", b);
    printf("start to first window, setup.exe:        %8.1f ms (%+.1f%%)\n", f,
           b > 0 ? 100.0 * (f - b) / b : 0.0);
    printf("first window, setup.exe / message box:   %8.2fx\n", b > 0 ? f / b : 0.0);
    printf("the same, median of each run's ratio:    %8.2fx\n", median(ratio));
    printf("start to first wizard page:              %8.1f ms\n", median(wizard));
    printf("Finish to final message:                 %8.1f ms\n", median(install));
    printf("(medians of %d runs)\n", runs);
    return 0;
}
