// QXKeyboardDriver: the keyboard configurator's window program.
#include "gui/mainwnd/CQXKeyboardDriverApp.h"

int main(int argc, char** argv) {
    qx::CQXKeyboardDriverApp app(argc, argv);
    return app.run();
}
