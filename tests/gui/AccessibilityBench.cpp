// What accessibility costs the main window. While no assistive technology listens, building,
// showing and using the window must build none of the keyboard picture's 96 key interfaces
// (limit 0; Qt itself builds one small interface per widget it shows, listener or not). Once one
// listens, walking the window's whole accessible tree from scratch — every control and the
// keyboard picture's keys, with role, name, description, states, place and actions, as a screen
// reader reads a window that opens — must take under 50 ms (median of 5 fresh windows). Run by
// `make bench` (under umockdev-wrapper, for the simulated keyboard the window checks for).
#include "MainWindowFixture.h"
#include "gui/keyboard/KeyboardAccessible.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace qx;

namespace {

constexpr int kRuns = 5;
constexpr double kTreeLimitMs = 50.0;

struct Walk {
    int nodes = 0;
    int named = 0;
};

/// Reads what a screen reader reads of every node under `node`.
void walk(QAccessibleInterface* node, Walk& seen) {
    ++seen.nodes;
    seen.named += node->text(QAccessible::Name).isEmpty() ? 0 : 1;
    (void)node->role();
    (void)node->state();
    (void)node->rect();
    (void)node->text(QAccessible::Description);
    if (QAccessibleActionInterface* actions = node->actionInterface()) {
        (void)actions->actionNames();
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i)) {
            walk(child, seen);
        }
    }
}

class AccessibilityBench : public guitest::MainWindowFixture {
public:
    int run() {
        startFixture();
        prepareTest("bench_accessibility");
        installAccessibility();

        // Nothing listens: the window is built, shown, switched between profiles and left idle.
        QAccessible::setActive(false);
        {
            auto window = openWindow();
            if (!window) {
                return fail();
            }
            for (const int tab :
                 {CQXKeyboardDriverDlg::kIdProfile1 + 1, CQXKeyboardDriverDlg::kIdProfile1 + 0}) {
                guitest::click(window->control(tab));
            }
            QTest::qWait(200);
        }
        const int builtIdle = accessibleKeysBuilt();
        std::printf("keyboard keys' accessible interfaces built while nothing listens: %d (limit 0) %s\n",
                    builtIdle, builtIdle == 0 ? "PASS" : "FAIL");

        std::vector<double> times;
        Walk seen;
        for (int run = 0; run < kRuns; ++run) {
            auto window = openWindow();
            if (!window) {
                return fail();
            }
            QAccessible::setActive(true);
            QElapsedTimer timer;
            timer.start();
            seen = {};
            walk(QAccessible::queryAccessibleInterface(window.get()), seen);
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            QAccessible::setActive(false);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const bool treeOk = median < kTreeLimitMs && seen.nodes > kKeyCount;
        std::printf("main window's accessible tree built and read: %.2f ms, median of %d (slowest %.2f ms; "
                    "limit %.0f ms), %d nodes, %d named %s\n",
                    median, kRuns, times.back(), kTreeLimitMs, seen.nodes, seen.named,
                    treeOk ? "PASS" : "FAIL");
        return builtIdle == 0 && treeOk ? 0 : 1;
    }

private:
    static int fail() {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QX_TEST_PROGRAM_DIR", QX_BENCH_PROGRAM_DIR);
    QApplication application(argc, argv);
    return AccessibilityBench().run();
}
