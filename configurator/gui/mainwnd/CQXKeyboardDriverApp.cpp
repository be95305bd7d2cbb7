#include "gui/mainwnd/CQXKeyboardDriverApp.h"

#include "AppFolder.h"
#include "PictureCache.h"
#include "Preloader.h"
#include "SkinFolder.h"
#include "SkinImageCache.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/i18n/Language.h"
#include "core/logger/CLogger.h"
#include "gui/dialogs/ScreenArea.h"
#include "gui/i18n/UiText.h"
#include "gui/keyboard/KeyboardAccessible.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"
#include "gui/mainwnd/TerminationSignals.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace qx {

CQXKeyboardDriverApp::CQXKeyboardDriverApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

int CQXKeyboardDriverApp::run() {
    const std::filesystem::path programFolder = executableFolder();
    quillLib::setSkinFolder(programFolder / "skin");
    quillLib::PictureCache::setFolder(QString::fromStdString((userCacheFolder() / "skin").string()));
    quillLib::PictureCache::setProblemLog([](const QString& line) {
        LOGGER::CLogger::program().debug(" : %s\n\r\n", line.toUtf8().constData());
    });
    quillLib::Preloader::loadFontConfigurationAhead();
    QApplication application(m_argc, m_argv);
    // Done by now, as a rule; joined before the fork below.
    quillLib::Preloader::waitForFontConfiguration();
    // Qt's accessibility bridge connects to the session bus when it is first asked for, and where
    // no bus address is set libdbus forks the process to start a bus. Asked for now, before the
    // program's threads start and its large pictures are read: after a fork every page the process
    // writes to costs a fault, and a child forked beside threads that hold locks can hang.
    QAccessible::isActive();
    // The keyboard picture is decoded on the preloader's worker beside the rest of the set-up and
    // the start-up check. Not
    // earlier: Qt's main thread is the first that uses it. The background is the window's own to
    // draw (CDialogBG), from the picture cache where it can.
    quillLib::SkinImageCache::preload(quillLib::skinFile(QStringLiteral("keyboard61.png")));
    QApplication::setApplicationName(QStringLiteral("QXKeyboardDriver"));
    QApplication::setDesktopFileName(QStringLiteral("QXKeyboardDriver"));
    setLanguageFolder(programFolder / "Language");
    installControlTextLookup();
    installAccessibility();

    // A logout's SIGTERM ends the program as closing the window does.
    TerminationSignals termination;
    CTactlinkLoader loader(LOGGER::CLogger::program());
    CQXKeyboardDriverDlg window({programFolder, dataFolder(), loader, primaryScreenSize});
    if (!window.initialise()) {
        CDeviceJob::waitForAll();
        return 0;
    }
    // Decoded after the background, which the first paint waits for.
    const QString icon = QString::fromStdString((programFolder / "QXKeyboardDriver.png").string());
    quillLib::SkinImageCache::preload(icon);
    // The icon follows the window's first picture: converting it and handing it to the window
    // system is work the first paint need not wait for. The icon keeps its own pixmap; the decoded
    // picture is not kept beside it.
    QObject::connect(&window, &CQXKeyboardDriverDlg::firstPainted, &window, [icon] {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(quillLib::SkinImageCache::image(icon))));
        quillLib::SkinImageCache::prune();
    });
    window.exec();
    // An upload whose window was closed early finishes before the library and its log go away.
    CDeviceJob::waitForAll();
    return 0;
}

} // namespace qx
