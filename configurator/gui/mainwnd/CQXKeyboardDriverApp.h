#pragma once

namespace qx {

/// The program: sets up the folders, the language and the device library, runs the main window
/// and ends when it ends.
class CQXKeyboardDriverApp {
public:
    CQXKeyboardDriverApp(int& argc, char** argv);
    /// Runs the main window; the process's exit code (0 also when the start-up check failed).
    int run();

private:
    int& m_argc;
    char** m_argv;
};

} // namespace qx
