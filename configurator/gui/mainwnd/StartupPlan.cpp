#include "gui/mainwnd/StartupPlan.h"

#include "AppFolder.h"
#include "PictureCache.h"
#include "Preloader.h"
#include "SkinFolder.h"
#include "SkinImageCache.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/i18n/Language.h"
#include "core/logger/CLogger.h"
#include "core/requests/BusNames.h"
#include "gui/dialogs/ScreenArea.h"
#include "gui/i18n/UiText.h"
#include "gui/keyboard/KeyboardAccessible.h"
#include "gui/mainwnd/BusKeyboard.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"
#include "gui/mainwnd/SingleInstance.h"
#include "gui/mainwnd/TerminationSignals.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <memory>

namespace qx {

int StartupPlan::runProgram(int& argc, char** argv) {
    using quillLib::Preloader;
    // 1. The folders: skin files beside the program, decoded pictures in the user's cache.
    const std::filesystem::path programFolder = executableFolder();
    quillLib::setSkinFolder(programFolder / "skin");
    quillLib::PictureCache::setFolder(QString::fromStdString((userCacheFolder() / "skin").string()));
    quillLib::PictureCache::setProblemLog([](const QString& line) {
        LOGGER::CLogger::program().debug(" : %s\n\r\n", line.toUtf8().constData());
    });
    // 2. fontconfig loads on a thread of its own while Qt connects to the display (3).
    Preloader::loadFontConfigurationAhead();
    // 3. The application object.
    QApplication application(argc, argv);
    // 4. fontconfig is done by now, as a rule; waited for before the fork in 5.
    Preloader::waitForFontConfiguration();
    // 5. Qt's accessibility bridge connects to the session bus when it is first asked for, and
    //    where no bus address is set libdbus forks the process to start a bus. Asked for now,
    //    before the preloader's worker starts and large pictures are read: after a fork every
    //    page the process writes to costs a fault, and a child forked beside threads that hold
    //    locks can hang.
    QAccessible::isActive();
    // 5b. One program per user: a second start shows the running one's window and ends.
    SingleInstance instance;
    if (instance.handedOver()) {
        return 0;
    }
    // 6. The keyboard picture is decoded on the preloader's worker beside the rest of the set-up
    //    and the start-up check. Not earlier: Qt's main thread is the first that uses it. The
    //    background is the window's own to ask for (7c).
    quillLib::SkinImageCache::preload(quillLib::skinFile(QStringLiteral("keyboard61.png")));
    QApplication::setApplicationName(QStringLiteral("QXKeyboardDriver"));
    // The desktop entry's id: the Wayland app id and the X11 class, so the desktop matches the
    // window to its entry (icon, name, the bus name a launcher activates).
    QApplication::setDesktopFileName(QString::fromLatin1(bus::kApplicationId));
    setLanguageFolder(programFolder / "Language");
    installControlTextLookup();
    installAccessibility();
    // A logout's SIGTERM ends the program as closing the window does.
    TerminationSignals termination;
    CTactlinkLoader loader(LOGGER::CLogger::program());
    CQXKeyboardDriverDlg window({programFolder, dataFolder(), loader, primaryScreenSize});
    // 7. The main window's own steps (setUpWindow below).
    if (!setUpWindow(window)) {
        CDeviceJob::waitForAll();
        return 0;
    }
    // 7i. Scripts and launchers reach the program on the session bus from now on.
    BusKeyboard keyboard(window);
    if (!instance.claim(keyboard)) {
        CDeviceJob::waitForAll();
        return 0;
    }
    // 8. The icon is decoded after the background, which the first paint waits for, and set once
    //    the window has been painted: converting it and handing it to the window system is work
    //    the first paint need not wait for. The icon keeps its own pixmap; the decoded picture is
    //    not kept beside it.
    const QString icon = QString::fromStdString((programFolder / "QXKeyboardDriver.png").string());
    quillLib::SkinImageCache::preload(icon);
    QObject::connect(&window, &CQXKeyboardDriverDlg::firstPainted, &window, [icon] {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(quillLib::SkinImageCache::image(icon))));
        quillLib::SkinImageCache::prune();
    });
    // 9. The window runs until it is closed.
    window.exec();
    // 10. An upload whose window was closed early finishes before the library and its log go away.
    CDeviceJob::waitForAll();
    return 0;
}

bool StartupPlan::setUpWindow(CQXKeyboardDriverDlg& window) {
    // 7a. The language and the device library.
    window.loadLanguageAndLibrary();
    // 7b. The start-up check of the device library runs on a device job's thread while the
    //     controls are made; nothing is written (folders, settings) before it has passed.
    const std::shared_ptr<CDeviceJob> check = window.startStartupCheck();
    // 7c. The background is drawn (or read back from the picture cache) by the preloader at the
    //     size the window will have for this screen, while the controls are made.
    window.askForBackground();
    // 7d. The controls.
    window.createControls();
    // 7e. The check's answer. The window is not on show yet: there is nothing to paint and no
    //     input to hold back, so the wait needs no event loop of its own.
    if (check && check->waitForResult() != kDeviceDone) {
        window.refuseToStart();
        return false;
    }
    // 7f. The keyboard's status line and its udev monitor.
    window.watchKeyboard();
    // 7g. The profiles: the store, its watcher, the macro library, profile 1 on show.
    window.showStore();
    // 7h. The size for the screen and the upload hold-off.
    window.fitToScreen();
    return true;
}

} // namespace qx
