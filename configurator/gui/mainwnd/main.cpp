// QXKeyboardDriver: the keyboard configurator's window program.
#include "gui/mainwnd/StartupPlan.h"

int main(int argc, char** argv) {
    return qx::StartupPlan::runProgram(argc, argv);
}
