// The keyboard's status line in the main window, through udev's events of the simulated keyboard
// (plugged in and out while the window runs, its node made unopenable and opened again), and the
// profile that could not be sent, sent once the keyboard is ready.
#include "gui/device/KeyboardStatus.h"

#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "GuiTestSupport.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/UnsentProfiles.h"
#include "core/i18n/Language.h"
#include "core/i18n/Settings.h"
#include "core/logger/CLogger.h"
#include "gui/device/CDialogKeyboardAccess.h"
#include "gui/device/KeyboardStatusLine.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <linux/capability.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace qx;
namespace fs = std::filesystem;
using Dlg = CQXKeyboardDriverDlg;

namespace {

constexpr ScreenSize kOffscreen{1280, 720};
const QString kConnected = QStringLiteral("Keyboard connected");
const QString kConnectedKeys =
    QStringLiteral("Keyboard connected, 104 keys"); // the simulated keyboard's count
const QString kNoKeyboard = QStringLiteral("No keyboard connected");
const QString kNoAccess = QStringLiteral("Keyboard found; this user may not open it");
constexpr int kEventMs = 10000; ///< generous: the machine may be loaded

/// This thread opens files as an ordinary owner would: root's capabilities to pass file
/// permissions are dropped from its effective set until the object goes (capabilities belong to
/// each thread, so the simulated keyboard's own threads keep theirs). Without root it does nothing.
class WithoutFileCapabilities {
public:
    WithoutFileCapabilities() {
        if (syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFileCapabilities() {
        if (m_dropped) {
            syscall(SYS_capset, &m_header, m_saved);
        }
    }
    WithoutFileCapabilities(const WithoutFileCapabilities&) = delete;
    WithoutFileCapabilities& operator=(const WithoutFileCapabilities&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace

class KeyboardStatusTest : public QObject {
    Q_OBJECT

private:
    /// One test's data folder, its program log and the device-library loader, dropped in reverse.
    struct Session {
        test::TempFolder data{"status"};
        LOGGER::CLogger log{data.path() / "log", ""};
        CTactlinkLoader loader{log};
    };

    std::unique_ptr<qxsim::SimKeyboard> m_keyboard;
    std::unique_ptr<Session> m_session;

    /// A main window in English on a fresh data folder, uploads enabled.
    std::unique_ptr<Dlg> openWindow() {
        const fs::path data = m_session->data.path();
        writeSetting(data, "Language", 1);
        auto window = std::make_unique<Dlg>(MainWindowContext{
            qx::guitest::programFolder().toStdString(), data, m_session->loader, [] { return kOffscreen; }});
        if (!window->initialise()) {
            return nullptr;
        }
        window->show();
        if (!QTest::qWaitFor([&] { return window->uploadsEnabled(); }, 2000)) {
            return nullptr;
        }
        return window;
    }

    static QString lineOf(Dlg& window) { return window.statusLine().textControl()->text(); }
    static bool helpShown(Dlg& window) { return window.statusLine().helpButton()->isVisible(); }

    void plugIn() {
        std::string error;
        QVERIFY2(m_keyboard->plugIn(0, &error), error.c_str());
    }

private slots:
    void initTestCase() {
        guitest::initGuiTest();
        qxsim::SimKeyboardOptions options;
        options.pluggedIn = false;
        m_keyboard = std::make_unique<qxsim::SimKeyboard>(options);
        std::string error;
        QVERIFY2(m_keyboard->start(&error), error.c_str());
    }

    void init() {
        m_keyboard->unplug(0);
        m_keyboard->clearReports();
        m_session = std::make_unique<Session>();
        setLanguage(1);
    }

    void cleanup() {
        // Every queued answer used, no dialog without one; then a fresh queue for the next test.
        const int unusedAnswers = ModalRunner::pendingAnswers();
        const QString unanswered = ModalRunner::unanswered().join(QStringLiteral(", "));
        guitest::initGuiTest();
        CDeviceJob::waitForAll(); // before the loader goes
        m_session.reset();
        QCOMPARE(unusedAnswers, 0);
        QCOMPARE(unanswered, QString());
    }

    void lineFollowsTheKeyboardPluggedInAndOut() {
        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(lineOf(*window), kNoKeyboard);
        QVERIFY(!helpShown(*window));
        guitest::saveScreenshot(*window, QStringLiteral("status_no_keyboard"));

        plugIn();
        QTRY_COMPARE_WITH_TIMEOUT(lineOf(*window), kConnectedKeys, kEventMs);
        QVERIFY(!helpShown(*window));
        window->switchLanguage(kChineseLanguage);
        QCOMPARE(lineOf(*window), QStringLiteral("键盘已连接，104 键"));
        window->switchLanguage(kEnglishLanguage);
        guitest::saveScreenshot(*window, QStringLiteral("status_connected"));

        m_keyboard->unplug(0);
        QTRY_COMPARE_WITH_TIMEOUT(lineOf(*window), kNoKeyboard, kEventMs);
        // Nothing was sent on the way: the key count was read back, once.
        QCOMPARE(m_keyboard->sentReports().size(), 0u);
        const auto reports = m_keyboard->reports();
        QCOMPARE(reports.size(), 1u);
        QVERIFY(reports[0].kind == qxsim::RecordedReport::Kind::GetFeature);
        QCOMPARE(int(reports[0].reportId), 0x40);
    }

    // The node is there but this user may not open it; then the rule is installed (the node's mode
    // changes and udev sends "change") and the line turns to connected without a restart.
    void aNodeThisUserMayNotOpenShowsTheWayOut() {
        plugIn();
        const fs::path node = m_keyboard->currentNodePath(0);
        struct stat before {};
        QCOMPARE(::stat(node.c_str(), &before), 0);
        auto window = openWindow();
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(lineOf(*window), kConnectedKeys, kEventMs);

        WithoutFileCapabilities asUser;
        QCOMPARE(::chmod(node.c_str(), 0), 0);
        m_keyboard->sendChangeEvent(0);
        QTRY_COMPARE_WITH_TIMEOUT(lineOf(*window), kNoAccess, kEventMs);
        QTRY_VERIFY(helpShown(*window));
        guitest::saveScreenshot(*window, QStringLiteral("status_no_permission"));

        QString commands;
        QString readme;
        ModalRunner::pushAnswer(ModalRunner::interact([&](QDialog& dialog) {
            auto& help = dynamic_cast<CDialogKeyboardAccess&>(dialog);
            commands = help.commandsBox()->toPlainText();
            readme = help.readmeLine()->text();
            guitest::click(help.copyButton());
            guitest::saveScreenshot(dialog, QStringLiteral("status_access_help"));
            dialog.reject();
        }));
        guitest::click(window->statusLine().helpButton());
        const QString expected =
            QStringLiteral("sudo cp packaging/70-qxkeyboard.rules /etc/udev/rules.d/\n"
                           "sudo udevadm control --reload-rules\n"
                           "sudo udevadm trigger --subsystem-match=hidraw --action=change");
        QCOMPARE(commands, expected);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY2(readme.contains(QStringLiteral("\"Keyboard access for a normal user\"")),
                 qPrintable(readme));

        QCOMPARE(::chmod(node.c_str(), before.st_mode & 07777), 0);
        m_keyboard->sendChangeEvent(0);
        QTRY_COMPARE_WITH_TIMEOUT(lineOf(*window), kConnectedKeys, kEventMs);
        QVERIFY(!helpShown(*window));
    }

    // Changes made without the keyboard are not lost: the failed upload marks the profile as not
    // sent, and the keyboard gets it once, through the progress dialog, when it is plugged in.
    void aProfileThatDidNotArriveIsSentOnceTheKeyboardIsPluggedIn() {
        auto window = openWindow();
        QVERIFY(window);
        ModalRunner::pushAnswer(ModalRunner::execForReal());
        auto* modes = qobject_cast<QComboBox*>(window->control(Dlg::kIdLightModeList));
        QVERIFY(modes);
        modes->setCurrentIndex(4);
        emit modes->activated(4);
        QCOMPARE(ModalRunner::pendingAnswers(), 0);
        QCOMPARE(window->store().current().light.lampMode, 4);
        QCOMPARE(lineOf(*window), QStringLiteral("No keyboard connected; profile 1 unsent"));
        guitest::saveScreenshot(*window, QStringLiteral("status_not_sent"));

        ModalRunner::pushAnswer(ModalRunner::execForReal());
        plugIn();
        QTRY_VERIFY_WITH_TIMEOUT(ModalRunner::pendingAnswers() == 0 && m_keyboard->sentReports().size() >= 4,
                                 kEventMs);
        QTRY_COMPARE_WITH_TIMEOUT(lineOf(*window), kConnectedKeys, kEventMs);
        const auto block = m_keyboard->state().lightBlock;
        // Mode 4, brightness, speed code 1 (a mode without speed), colour number.
        QCOMPARE(std::vector<int>(block.begin(), block.end()), (std::vector<int>{4, 2, 1, 1}));

        // Once: a later event of the same keyboard sends nothing more (an unqueued dialog would
        // fail the test in cleanup()). The keyboard is then pulled out: its event comes after the
        // change event, so once the line says so, the change event has been handled.
        const std::size_t sent = m_keyboard->sentReports().size();
        QSignalSpy sends(&window->keyboardStatus(), &KeyboardStatus::sendPending);
        m_keyboard->sendChangeEvent(0);
        m_keyboard->unplug(0);
        QTRY_COMPARE_WITH_TIMEOUT(lineOf(*window), kNoKeyboard, kEventMs);
        QCOMPARE(sends.count(), 0);
        QCOMPARE(m_keyboard->sentReports().size(), sent);
    }

    // The keyboard becomes ready while the failed upload's window is still on show: the send waits
    // until that window has closed, happens once, and a send that fails again waits for the next
    // time the keyboard becomes ready.
    void aSendThatFallsDueDuringAnUploadWaitsForItsWindow() {
        KeyboardState state = KeyboardState::NoKeyboard;
        KeyboardStatus status([&] {
            KeyboardDiagnosis diagnosis;
            diagnosis.state = state;
            return diagnosis;
        });
        QSignalSpy sends(&status, &KeyboardStatus::sendPending);
        status.refresh();
        status.uploadStarted();
        status.uploadEnded(kDeviceInitFailed);
        QVERIFY(status.unsentChanges());
        state = KeyboardState::Ready;
        status.refresh();
        QCOMPARE(sends.count(), 0);
        status.uploadClosed();
        QCOMPARE(sends.count(), 1);
        status.refresh();
        QCOMPARE(sends.count(), 1);

        status.uploadStarted();
        status.uploadEnded(kDeviceKeySetFailed);
        status.uploadClosed();
        QCOMPARE(sends.count(), 1);
        QCOMPARE(status.text(), QStringLiteral("Keyboard connected, last upload failed; profile 1 unsent"));
        state = KeyboardState::NoKeyboard;
        status.refresh();
        state = KeyboardState::Ready;
        status.refresh();
        QCOMPARE(sends.count(), 2);

        status.uploadStarted();
        status.uploadEnded(kDeviceDone);
        status.uploadClosed();
        QVERIFY(!status.unsentChanges());
        QCOMPARE(status.text(), kConnected);
    }

    // The profile whose upload failed is the one sent when the keyboard comes back, whichever
    // profile was sent or shown since, also after the program was started again.
    void theProfileNotSentIsTheOneSentLaterAlsoAfterARestart() {
        qx::test::TempFolder data("unsent");
        KeyboardState state = KeyboardState::NoKeyboard;
        const auto diagnose = [&] {
            KeyboardDiagnosis diagnosis;
            diagnosis.state = state;
            return diagnosis;
        };
        {
            KeyboardStatus status(diagnose, nullptr, std::make_shared<UnsentProfiles>(data.path()));
            status.refresh();
            status.uploadStarted(1);
            status.uploadEnded(kDeviceInitFailed);
            status.uploadClosed();
            status.uploadStarted(2);
            status.uploadEnded(kDeviceDone);
            status.uploadClosed();
            QCOMPARE(status.unsentProfiles()->profiles(), std::vector<int>{1});
        }
        state = KeyboardState::Ready;
        KeyboardStatus status(diagnose, nullptr, std::make_shared<UnsentProfiles>(data.path()));
        QSignalSpy sends(&status, &KeyboardStatus::sendPending);
        status.refresh();
        QCOMPARE(sends.count(), 1);
        QCOMPARE(sends.at(0).at(0).toInt(), 1);
        QCOMPARE(status.text(), QStringLiteral("Keyboard connected, last upload failed; profile 1 unsent"));

        // Two failed: the one asked for last is owed; sending it clears only its mark.
        status.uploadStarted(3);
        status.uploadEnded(kDeviceKeySetFailed);
        status.uploadClosed();
        QCOMPARE(status.unsentProfiles()->owed(), 3);
        QCOMPARE(status.text(),
                 QStringLiteral("Keyboard connected, last upload failed; profiles 1,3 unsent"));
        status.uploadStarted(3);
        status.uploadEnded(kDeviceDone);
        status.uploadClosed();
        QCOMPARE(UnsentProfiles(data.path()).profiles(), std::vector<int>{1});
        QCOMPARE(UnsentProfiles(data.path()).owed(), 0);
    }

    // The key count is read once each time a keyboard becomes ready, never while an upload is on
    // its way, and a read that ends after the keyboard left is not shown.
    void theKeyCountIsReadOncePerArrival() {
        KeyboardState state = KeyboardState::Ready;
        KeyboardStatus status([&] {
            KeyboardDiagnosis diagnosis;
            diagnosis.state = state;
            return diagnosis;
        });
        std::atomic<int> reads{0};
        std::optional<int> answer = 61;
        std::atomic<bool> held{false}; // the read waits while this is set
        const auto settle = [] {
            CDeviceJob::waitForAll();
            QCoreApplication::processEvents(); // the answer arrives as a queued call
        };
        status.refresh();
        settle();
        QCOMPARE(reads.load(), 0); // nothing is read before the window allows it
        status.readKeyCountWith([&]() -> std::optional<int> {
            ++reads;
            while (held) {
                QThread::msleep(1);
            }
            return answer;
        });
        settle();
        QCOMPARE(status.text(), QStringLiteral("Keyboard connected, 61 keys"));
        status.refresh();
        settle();
        QCOMPARE(reads.load(), 1);

        // Unplugged while the read runs: the late answer is dropped.
        state = KeyboardState::NoKeyboard;
        status.refresh();
        QVERIFY(!status.keyCount());
        state = KeyboardState::Ready;
        held = true;
        answer = 87;
        status.refresh();
        state = KeyboardState::NoKeyboard;
        status.refresh();
        held = false;
        settle();
        QCOMPARE(reads.load(), 2);
        QVERIFY(!status.keyCount());
        QCOMPARE(status.text(), kNoKeyboard);

        // Arriving during an upload: read once the upload window has closed. A failed read
        // leaves the plain line.
        status.uploadStarted();
        state = KeyboardState::Ready;
        status.refresh();
        settle();
        QCOMPARE(reads.load(), 2);
        answer.reset();
        status.uploadEnded(kDeviceDone);
        status.uploadClosed();
        settle();
        QCOMPARE(reads.load(), 3);
        QCOMPARE(status.text(), kConnected);
    }
};

QTEST_MAIN(KeyboardStatusTest)
#include "KeyboardStatusTest.moc"
