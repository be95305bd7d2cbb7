#pragma once

namespace qx {

class CQXKeyboardDriverDlg;

/// The program's start-up, in the order it runs: the steps of the process (folders, threads
/// started ahead, the application object) and those of its main window, each written once, in
/// StartupPlan.cpp. What runs beside the window's thread is the preloader's (quillLib::Preloader).
class StartupPlan {
public:
    /// The window program: starts up, runs the main window and ends when it ends; the process's
    /// exit code (0 also when the start-up check failed).
    static int runProgram(int& argc, char** argv);
    /// The main window's start-up up to the point where it can be shown; false when the start-up
    /// check of the device library failed (the user was told): the program then ends.
    static bool setUpWindow(CQXKeyboardDriverDlg& window);
};

} // namespace qx
