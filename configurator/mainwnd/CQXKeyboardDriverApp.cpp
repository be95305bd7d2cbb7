/*
 * Runs the program: it sets up the Qt application with its name, icon, skin and language folders,
 * then shows the main dialog until it closes. The dialog gets the program and data folders, the
 * device loader and the screen-size function. Device jobs are waited for on both exit paths, and
 * the exit code is always 0.
 */
#include "CQXKeyboardDriverApp.h"

#include "AppFolder.h"
#include "SkinFolder.h"
#include "device/CDeviceJob.h"
#include "device/CTactlinkLoader.h"
#include "i18n/Language.h"
#include "i18n/UiText.h"
#include "logger/CLogger.h"
#include "mainwnd/CQXKeyboardDriverDlg.h"
#include "mainwnd/ScreenArea.h"

#include <QApplication>
#include <QIcon>

namespace qx {

CQXKeyboardDriverApp::CQXKeyboardDriverApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

int CQXKeyboardDriverApp::run() {
    QApplication application(m_argc, m_argv);
    QApplication::setApplicationName(QStringLiteral("QXKeyboardDriver"));
    QApplication::setDesktopFileName(QStringLiteral("QXKeyboardDriver"));
    const std::filesystem::path programFolder = executableFolder();
    QApplication::setWindowIcon(
        QIcon(QString::fromStdString((programFolder / "QXKeyboardDriver.png").string())));
    quillLib::setSkinFolder(programFolder / "skin");
    setLanguageFolder(programFolder / "Language");
    installControlTextLookup();

    CTactlinkLoader loader(LOGGER::CLogger::program());
    CQXKeyboardDriverDlg window({programFolder, dataFolder(), loader, primaryScreenSize});
    if (!window.initialise()) {
        // Waits even when initialisation fails, so jobs it started finish while the loader,
        // declared before the window, still exists.
        CDeviceJob::waitForAll();
        return 0;
    }
    window.exec();
    // An upload whose window was closed early finishes before the library and its log go away.
    CDeviceJob::waitForAll();
    return 0;
}

} // namespace qx
