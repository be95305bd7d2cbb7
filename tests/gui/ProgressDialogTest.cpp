// The upload progress dialog through the real loader and libtactlink.so against the simulated
// keyboard: what it shows, when it closes, its size, and an early close that must leave the
// next upload working.
#include "CQuillImageButton.h"
#include "CQuillProgress.h"
#include "CQuillText.h"
#include "GuiTestSupport.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "UploadInputs.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/logger/CLogger.h"
#include "gui/device/CDialogUpdata.h"
#include "gui/device/DeviceOperation.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using qx::CDialogUpdata;
using qx::ModalRunner;
namespace guitest = qx::guitest;

namespace {

/// What the dialog says after a successful upload, as the English language file words it.
const QString kUploaded = QStringLiteral("Settings applied successfully.");

/// What a run of the dialog showed: the text when the upload ended, the text and bar when it
/// closed, and how long after the end it closed.
struct RunRecord {
    int result = -1;
    QString titleDuringUpload;
    QString textAtOutcome;
    QString finalText;
    int finalBar = -1;
    /// The success text was seen while the bar showed less than 100 %.
    bool successBeforeFullBar = false;
    qint64 outcomeToCloseMs = -1;
    std::shared_ptr<qx::CDeviceJob> job;
};

qx::ProfileConfig lightProfile(int lampMode, int brightness) {
    qx::ProfileConfig profile{};
    profile.keys[0] = static_cast<qx::KeyAssignment>(0x29 + lampMode);
    profile.light.lampMode = lampMode;
    profile.light.brightness = brightness;
    profile.light.speed = 2;
    profile.light.colorIndex = 1;
    return profile;
}

} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT
private:
    qx::test::TempFolder m_temp{"gui_progress"};
    LOGGER::CLogger m_log{m_temp.path() / "log", "progress.log"};
    qx::CTactlinkLoader m_loader{m_log};
    std::unique_ptr<qxsim::SimKeyboard> m_keyboard;

    /// Starts the simulated testbed; with no keyboard it holds an empty /sys, so the machine's own
    /// devices never take part.
    void startKeyboard(int keyboards = 1) {
        qxsim::SimKeyboardOptions options;
        options.keyboards = keyboards;
        m_keyboard = std::make_unique<qxsim::SimKeyboard>(options);
        std::string error;
        QVERIFY2(m_keyboard->start(&error), error.c_str());
    }

    /// Runs the dialog as the program does, with a real event loop, and records what it showed.
    RunRecord run(const qx::ProfileConfig& profile, const QString& shotName = {}) {
        RunRecord record;
        CDialogUpdata dialog(m_loader);
        dialog.setProfile(profile);
        dialog.setTitleText(QStringLiteral("Writing to the keyboard"));
        dialog.setScreenArea(QSize(1920, 1040));
        QElapsedTimer clock;
        qint64 outcomeAt = -1;
        connect(&dialog, &CDialogUpdata::uploadFinished, &dialog, [&] {
            outcomeAt = clock.elapsed();
            record.textAtOutcome = dialog.textControl()->text();
            if (!shotName.isEmpty()) {
                guitest::saveScreenshot(dialog, shotName + QStringLiteral("_outcome"));
            }
        });
        if (!shotName.isEmpty()) {
            QTimer::singleShot(450, &dialog, [&] {
                guitest::saveScreenshot(dialog, shotName + QStringLiteral("_uploading"));
            });
        }
        connect(&dialog, &QDialog::finished, &dialog, [&] {
            record.finalText = dialog.textControl()->text();
            record.finalBar = dialog.progressBar()->shownPercent();
            record.outcomeToCloseMs = outcomeAt < 0 ? -1 : clock.elapsed() - outcomeAt;
            if (!shotName.isEmpty()) {
                guitest::saveScreenshot(dialog, shotName + QStringLiteral("_closing"));
            }
        });
        QTimer watch(&dialog);
        connect(&watch, &QTimer::timeout, &dialog, [&] {
            record.successBeforeFullBar |=
                dialog.textControl()->text() == kUploaded && dialog.progressBar()->shownPercent() < 100;
        });
        watch.start(2);
        // Queued before the run starts the upload, so it sees the dialog before any outcome.
        QTimer::singleShot(0, &dialog, [&] { record.titleDuringUpload = dialog.textControl()->text(); });
        clock.start();
        ModalRunner::pushAnswer(ModalRunner::execForReal());
        record.result = ModalRunner::run(dialog);
        record.job = dialog.job();
        return record;
    }

private slots:
    void initTestCase() {
        guitest::initGuiTest();
        m_loader.load(guitest::programFolder().toStdString(), nullptr);
        QVERIFY2(!m_loader.libraryMissing(), "no libtactlink.so in the program folder");
    }

    void cleanup() {
        qx::CDeviceJob::waitForAll();
        m_keyboard.reset(); // only after the library closed the keyboard
        QCOMPARE(ModalRunner::pendingAnswers(), 0);
    }

    void outcomeIsShownAndTheDialogClosesItself_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("closeMs"); ///< how long the outcome stays at least
        QTest::newRow("uploaded") << true << kUploaded << 100 << 400;
        // A failure stays long enough to be read.
        QTest::newRow("no keyboard")
            << false << QStringLiteral("Keyboard not found or not responding. Please check the connection.")
            << -1 << 2000;
    }
    void outcomeIsShownAndTheDialogClosesItself() {
        QFETCH(bool, keyboard);
        QFETCH(QString, outcome);
        QFETCH(int, bar);
        startKeyboard(keyboard ? 1 : 0);
        QFETCH(int, closeMs);
        const RunRecord record =
            run(lightProfile(7, 3), QStringLiteral("progress_%1").arg(keyboard ? "success" : "failure"));
        QCOMPARE(record.result, int(QDialog::Rejected));
        QCOMPARE(record.titleDuringUpload, QStringLiteral("Writing to the keyboard"));
        QCOMPARE(record.finalText, outcome);
        if (bar >= 0) {
            // Success is told with the full bar, not while the bar still walks to it.
            QCOMPARE(record.finalBar, bar);
            QVERIFY(!record.successBeforeFullBar);
        } else {
            QCOMPARE(record.textAtOutcome, record.finalText);
            QVERIFY(record.finalBar < 100);
        }
        // Closes by itself (the run returned), never before the outcome has been shown for its
        // time: 400 ms after a success, 2 s after a failure; how soon after that is measured by
        // `make bench`.
        QVERIFY2(record.outcomeToCloseMs >= closeMs - 10,
                 qPrintable(QString::number(record.outcomeToCloseMs)));
        if (keyboard) {
            QCOMPARE(m_keyboard->state().lightBlock, (std::array<uint8_t, 4>{7, 3, 3, 1}));
        } else {
            QVERIFY(m_keyboard->sentReports().empty());
        }
    }

    void sizeFollowsTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("1920x1040") << QSize(1920, 1040) << QSize(960, 312);
        QTest::newRow("small screen keeps the minimum") << QSize(1024, 600) << QSize(700, 200);
        QTest::newRow("1366x728") << QSize(1366, 728) << QSize(700, 218);
        QTest::newRow("2560x1400") << QSize(2560, 1400) << QSize(1280, 420);
    }
    void sizeFollowsTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(QSize, expected);
        QCOMPARE(CDialogUpdata::sizeForScreen(screen), expected);
        if (screen != QSize(1920, 1040)) {
            return; // the layout is checked once, on the screen of the example
        }
        CDialogUpdata dialog(m_loader);
        dialog.setScreenArea(screen);
        ModalRunner::pushAnswer(ModalRunner::interact([&](QDialog&) {
            QCOMPARE(dialog.size(), expected);
            // Children scaled by 960/730 and 312/200 from their design places, edges truncated.
            QCOMPARE(dialog.progressBar()->geometry(), QRect(QPoint(105, 163), QPoint(862 - 1, 185 - 1)));
            QCOMPARE(dialog.closeButton()->geometry(), QRect(QPoint(907, 15), QPoint(928 - 1, 39 - 1)));
            QCOMPARE(dialog.textControl()->geometry(), QRect(QPoint(184, 7), QPoint(828 - 1, 43 - 1)));
        }));
        ModalRunner::run(dialog);
    }

    void closingDuringAnUploadLeavesTheNextOneWorking() {
        startKeyboard();
        const qx::ProfileConfig first = lightProfile(3, 4);
        const qx::ProfileConfig second = lightProfile(12, 1); // a mode with speed and colour
        std::shared_ptr<qx::CDeviceJob> firstJob;
        {
            CDialogUpdata dialog(m_loader);
            dialog.setProfile(first);
            ModalRunner::pushAnswer(ModalRunner::interact([&](QDialog&) {
                // Closed while the library is busy with the key table.
                QTRY_VERIFY_WITH_TIMEOUT(!m_keyboard->sentReports().empty(), 3000);
                firstJob = dialog.job();
                QVERIFY(!firstJob->isFinished());
                QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
                QVERIFY(!dialog.isVisible());
            }));
            QCOMPARE(ModalRunner::run(dialog), int(QDialog::Rejected));
        } // the dialog is gone; its upload goes on
        QVERIFY(firstJob != nullptr);

        const RunRecord record = run(second);
        QCOMPARE(record.finalText, kUploaded);
        // The first upload was not cut off: it ended normally, before the second began.
        QVERIFY(firstJob->isFinished());
        QCOMPARE(firstJob->result(), qx::kDeviceDone);
        const auto reports = m_keyboard->sentReports();
        QCOMPARE(reports.size(), std::size_t{8}); // a key report and three macro reports each
        const qxsim::SimKeyboardState state = m_keyboard->state();
        QCOMPARE(state.lightBlock, (std::array<uint8_t, 4>{12, 1, 3, 1}));
        QCOMPARE(state.keyTable.at(0), uint8_t(0x29 + 12));
    }

    void progressAboveHundredShowsAFullBar() {
        startKeyboard();
        // Five macros of 40 key steps: while they are sent the progress value is far above 100.
        qx::ProfileConfig profile = lightProfile(2, 2);
        std::vector<qx::MacroEvent> events;
        for (int i = 0; i < 20; ++i) {
            events.push_back(qxtest::keyDown(4));
            events.push_back(qxtest::keyUp(4));
        }
        for (int slot = 0; slot < qx::kMacroSlotCount; ++slot) {
            const auto file = m_temp / ("m" + std::to_string(slot) + ".qx");
            QVERIFY(qx::writeMacroFile(qxtest::countMacro(1, events), file));
            qxtest::bindSlotPath(profile, slot, file.string());
        }
        CDialogUpdata dialog(m_loader);
        dialog.setProfile(profile);
        dialog.setMacroLibrary(m_temp.path()); // the macro files live there
        int fullWhileAbove = 0;
        int emptyWhileAbove = 0;
        connect(dialog.progressBar(), &QProgressBar::valueChanged, &dialog, [&] {
            if (dialog.job() != nullptr && dialog.job()->progress() > 100) {
                const bool full =
                    dialog.progressBar()->value() == 100 && dialog.progressBar()->targetPercent() == 100;
                ++(full ? fullWhileAbove : emptyWhileAbove);
            }
        });
        ModalRunner::pushAnswer(ModalRunner::execForReal());
        ModalRunner::run(dialog);
        QVERIFY(fullWhileAbove > 0);
        QCOMPARE(emptyWhileAbove, 0);
        QCOMPARE(dialog.textControl()->text(), kUploaded);
    }

    void deviceJobsRunOneAtATimeInTheOrderStarted() {
        std::mutex lock;
        std::vector<int> order;
        int running = 0;
        int mostAtOnce = 0;
        std::vector<std::shared_ptr<qx::CDeviceJob>> jobs;
        for (int i = 0; i < 4; ++i) {
            jobs.push_back(qx::CDeviceJob::start([&, i](std::atomic<int32_t>& progress) {
                {
                    std::lock_guard guard(lock);
                    mostAtOnce = std::max(mostAtOnce, ++running);
                }
                progress = i;
                // The first job is the slowest: later ones must still wait for it.
                std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 150 : 10));
                std::lock_guard guard(lock);
                --running;
                order.push_back(i);
                return i == 2 ? qx::kDeviceCommandFailed : qx::kDeviceDone;
            }));
        }
        QVERIFY(jobs.back()->wait(std::chrono::seconds(5)));
        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3}));
        QCOMPARE(mostAtOnce, 1);
        QCOMPARE(jobs[2]->result(), qx::kDeviceCommandFailed);
        QCOMPARE(jobs[3]->result(), qx::kDeviceDone);
        QCOMPARE(jobs[3]->progress(), 3);
    }

    // Uploads asked for while another job runs coalesce: of those waiting, only the latest runs, and
    // every one of them ends with its result; a job of another kind between them still runs.
    void uploadsWaitingBehindAJobCoalesceIntoTheLatest() {
        std::mutex lock;
        std::vector<std::string> ran;
        std::atomic<bool> release{false};
        const auto job = [&](std::string name, qx::DeviceResult result) {
            return [&, name, result](std::atomic<int32_t>&) {
                while (name == "first" && !release) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                std::lock_guard guard(lock);
                ran.push_back(name);
                return result;
            };
        };
        using Kind = qx::CDeviceJob::Kind;
        std::vector<std::shared_ptr<qx::CDeviceJob>> jobs;
        jobs.push_back(qx::CDeviceJob::start(job("first", qx::kDeviceDone)));
        jobs.push_back(qx::CDeviceJob::start(job("upload 1", qx::kDeviceDone), {}, Kind::Upload));
        jobs.push_back(qx::CDeviceJob::start(job("reset", qx::kDeviceDone)));
        jobs.push_back(qx::CDeviceJob::start(job("upload 2", qx::kDeviceDone), {}, Kind::Upload));
        jobs.push_back(qx::CDeviceJob::start(job("upload 3", qx::kDeviceKeySetFailed), {}, Kind::Upload));
        release = true;
        for (const auto& each : jobs) {
            QVERIFY(each->wait(std::chrono::seconds(5)));
        }
        QCOMPARE(ran, (std::vector<std::string>{"first", "reset", "upload 3"}));
        QCOMPARE(jobs[1]->result(), qx::kDeviceKeySetFailed);
        QCOMPARE(jobs[3]->result(), qx::kDeviceKeySetFailed);
        QCOMPARE(jobs[0]->result(), qx::kDeviceDone);
    }

    void deviceOperationRunsBehindAnUploadWithoutBlockingTheWindow() {
        startKeyboard();
        // An upload left running by a closed dialog, then a reset run from the window.
        CDialogUpdata dialog(m_loader);
        dialog.setProfile(lightProfile(5, 5));
        ModalRunner::pushAnswer(ModalRunner::interact(
            [&](QDialog&) { QTest::mouseClick(dialog.closeButton(), Qt::LeftButton); }));
        ModalRunner::run(dialog);
        int ticks = 0;
        QTimer painter;
        connect(&painter, &QTimer::timeout, this, [&] { ++ticks; });
        painter.start(0);
        const qx::DeviceResult result =
            qx::runDeviceOperation([this] { return qx::resetKeyboard(m_loader); });
        QCOMPARE(result, qx::kDeviceDone);
        QVERIFY(dialog.job()->isFinished()); // the reset waited for the upload
        QVERIFY(ticks > 0);                  // the loop went on meanwhile
        const auto reports = m_keyboard->sentReports();
        QCOMPARE(reports.size(), std::size_t{5}); // four for the upload, then the reset
    }
};

QTEST_MAIN(TestProgressDialog)
#include "ProgressDialogTest.moc"
