// The preloader: work handed to its worker, and how its results reach the ones who asked.
#include "Preloader.h"
#include "QuillTestSupport.h"

#include <QObject>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

using namespace quillLib;

namespace {

// How a resultReachesTheAskerOnceOnItsThread row lets go of its request: not at all, by taking the
// result itself, by dropping it, or by destroying the asker before or after the work runs.
enum class LetGo { Not, TakenFirst, Dropped, AskerGone, AskerGoneAfterTheWork };

} // namespace

// QTest::addColumn and QFETCH need LetGo registered as a meta-type.
Q_DECLARE_METATYPE(LetGo)

class TestQuillPreloader : public QObject {
    Q_OBJECT

private slots:
    void workRunsInTheOrderAskedOnOneOtherThread() {
        std::mutex lock;
        QList<int> order;
        std::vector<QThread*> threads;
        std::vector<Preloaded<int>> asked;
        {
            const quilltest::WorkerGate gate; // all three are queued before the first begins
            for (int i = 0; i < 3; ++i) {
                // i is captured by value and the rest by reference; the references stay valid
                // because taking asked[2] below waits for all three jobs.
                asked.push_back(Preloader::ask<int>([&, i](const StillWanted&) {
                    std::lock_guard guard(lock);
                    order.push_back(i);
                    threads.push_back(QThread::currentThread());
                    return 10 + i;
                }));
            }
        }
        // Taking the last waits for it, and so for the two before it.
        QCOMPARE(asked[2].take().value_or(-1), 12);
        std::lock_guard guard(lock);
        QCOMPARE(order, QList<int>({0, 1, 2}));
        // The worker is not the test's thread, and all three jobs ran on that one worker.
        QVERIFY(threads[0] != QThread::currentThread());
        QCOMPARE(threads[1], threads[0]);
        QCOMPARE(threads[2], threads[0]);
        // A result is taken once; looking at it does not take it.
        QCOMPARE(asked[0].peek().value_or(-1), 10);
        QCOMPARE(asked[0].take().value_or(-1), 10);
        QVERIFY(!asked[0].take());
    }

    void resultReachesTheAskerOnceOnItsThread_data() {
        QTest::addColumn<LetGo>("letGo");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("deliveries");
        // runs counts calls of the work and deliveries calls of the callback; only a request
        // dropped before the work begins is never run.
        QTest::addRow("kept") << LetGo::Not << 1 << 1;
        QTest::addRow("taken before it arrived") << LetGo::TakenFirst << 1 << 0;
        QTest::addRow("dropped before the work began") << LetGo::Dropped << 0 << 0;
        QTest::addRow("asker gone before the work began") << LetGo::AskerGone << 1 << 0;
        QTest::addRow("asker gone with the result on its way") << LetGo::AskerGoneAfterTheWork << 1 << 0;
    }

    void resultReachesTheAskerOnceOnItsThread() {
        QFETCH(LetGo, letGo);
        QFETCH(int, runs);
        QFETCH(int, deliveries);
        // Held by unique_ptr so the AskerGone rows can destroy the asker partway through.
        auto asker = std::make_unique<QObject>();
        // Atomic because the work increments it on the worker; the delivery variables are plain
        // since the callback runs on this thread, as the deliveredOn check asserts.
        std::atomic<int> ran{0};
        int delivered = 0;
        int value = 0;
        QThread* deliveredOn = nullptr;
        Preloaded<int> picture;
        {
            // The gate keeps the work from starting until this block ends, so drop and asker.reset
            // come before it begins.
            const quilltest::WorkerGate gate;
            picture = Preloader::ask<int>(
                asker.get(),
                [&ran](const StillWanted&) {
                    ++ran;
                    return 42;
                },
                [&](int result) {
                    ++delivered;
                    value = result;
                    deliveredOn = QThread::currentThread();
                });
            if (letGo == LetGo::Dropped) {
                picture.drop();
            } else if (letGo == LetGo::AskerGone) {
                asker.reset();
            }
        }
        // Taking the result first means the callback must not run, as this row's delivery count of
        // 0 checks.
        if (letGo == LetGo::TakenFirst) {
            QCOMPARE(picture.take().value_or(-1), 42);
        } else if (letGo == LetGo::AskerGoneAfterTheWork) {
            Preloader::waitForWorker(); // done; its delivery waits in this thread's queue
            asker.reset();
        }
        // Lets any queued delivery reach this thread first, so a zero count means none was sent
        // rather than none had arrived yet.
        QVERIFY(quilltest::waitForDeliveries());
        QCOMPARE(ran.load(), runs);
        QCOMPARE(delivered, deliveries);
        if (deliveries > 0) {
            QCOMPARE(value, 42);
            QCOMPARE(deliveredOn, QThread::currentThread());
            QVERIFY(!picture.isPending());
            QVERIFY(!picture.take()); // delivered once: nothing left to take
        }
    }

    void workUnderWayLearnsItWasDropped() {
        std::promise<void> begun;
        std::promise<void> goOn;
        // Starts true so the check below fails if the work never made its second wanted() call.
        std::atomic<bool> wantedBefore{false};
        std::atomic<bool> wantedAfter{true};
        Preloaded<int> drawing = Preloader::ask<int>([&](const StillWanted& wanted) {
            wantedBefore = wanted();
            begun.set_value();
            goOn.get_future().wait();
            wantedAfter = wanted();
            return 1;
        });
        const Preloaded<int> look = drawing; // a copy refers to the same work
        begun.get_future().wait();
        // Dropped after begun is signalled and before goOn is, so the first wanted() saw the
        // request still wanted and the second sees it dropped.
        drawing.drop();
        goOn.set_value();
        // The work has returned, and so written wantedAfter, before it is read.
        Preloader::waitForWorker();
        QVERIFY(wantedBefore);
        QVERIFY(!wantedAfter);
        // Dropped: neither copy gives the result any more.
        QVERIFY(!drawing.peek());
        QVERIFY(!look.peek());
        QVERIFY(!look.isPending());
    }
};

QTEST_MAIN(TestQuillPreloader)
#include "QuillPreloaderTest.moc"
