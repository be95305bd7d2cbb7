/*
 * Implements the shared steps of the main-window tests: startFixture once per executable,
 * prepareTest before and finishTest after each test, and openWindow in between. The fixture owns
 * the log, the loader and the data folder; the loader is built on the log, so prepareTest creates
 * the log first and finishTest drops the loader before the log and the data folder holding it.
 */
#include "MainWindowFixture.h"

#include "GuiTestSupport.h"
#include "core/device/CDeviceJob.h"
#include "core/i18n/Language.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"

#include <QTest>
#include <cstring>

namespace qx::guitest {

void MainWindowFixture::startFixture() {
    initGuiTest();
    m_keyboard = std::make_unique<qxsim::SimKeyboard>();
    std::string error;
    // On failure QVERIFY2 returns from here with the simulator's error message.
    QVERIFY2(m_keyboard->start(&error), error.c_str());
}

void MainWindowFixture::prepareTest(const char* tag) {
    m_data = std::make_unique<test::TempFolder>(tag);
    m_log = std::make_unique<LOGGER::CLogger>(m_data->path() / "log", "");
    m_loader = std::make_unique<CTactlinkLoader>(*m_log);
    useLanguage(kEnglishLanguage); // and the SC face, whatever the test before chose
    // The keyboard outlives each test, so the failures and reports of the test before must be
    // cleared.
    m_keyboard->clearFailures();
    m_keyboard->clearReports();
}

bool MainWindowFixture::changeStoreOnDisk(CQXKeyboardDriverDlg& window,
                                          const std::function<void(ProfileStore&)>& change) {
    // A second store on the same file acts as another program writing it.
    ProfileStore other(window.store().file());
    const StoreChange written = other.change([&] {
        change(other);
        return true;
    });
    if (written.result != StoreChange::Written) {
        return false;
    }
    // This uses QTest's default timeout of five seconds and compares every record byte for byte.
    return QTest::qWaitFor([&] {
        for (int record = 0; record < ProfileStore::kRecordCount; ++record) {
            if (std::memcmp(&window.store().record(record), &other.record(record), sizeof(ProfileConfig)) !=
                0) {
                return false;
            }
        }
        return true;
    });
}

void MainWindowFixture::finishTest() {
    // These are read before initGuiTest replaces the answer queue.
    const int pending = ModalRunner::pendingAnswers();
    const QStringList unanswered = ModalRunner::unanswered();
    initGuiTest(); // a fresh answer queue for the next test
    CDeviceJob::waitForAll();
    m_loader.reset();
    m_log.reset();
    m_data.reset();
    // The checks come last because a failing QVERIFY2 returns at once, and by then the cleanup
    // above has already run.
    QVERIFY2(pending == 0, "a queued dialog answer was never used");
    QVERIFY2(unanswered.isEmpty(), qPrintable(unanswered.join(", ")));
}

std::unique_ptr<CQXKeyboardDriverDlg> MainWindowFixture::openWindow(ScreenSize screen, bool waitForUploads,
                                                                    std::filesystem::path programFolder) {
    auto window = std::make_unique<CQXKeyboardDriverDlg>(
        MainWindowContext{programFolder, m_data->path(), *m_loader, [screen] { return screen; }});
    if (!window->initialise()) {
        return nullptr;
    }
    window->show();
    // Generous: a sanitizer build on a large screen takes seconds to show the window.
    if (waitForUploads && !QTest::qWaitFor([&] { return window->uploadsEnabled(); }, 10000)) {
        qWarning("uploads were not enabled after start-up");
        return nullptr;
    }
    return window;
}

} // namespace qx::guitest
