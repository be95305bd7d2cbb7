#include "Preloader.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <fontconfig/fontconfig.h>
#include <future>
#include <thread>

namespace quillLib {

namespace {

std::jthread& fontThread() {
    static std::jthread loading;
    return loading;
}

/// The one worker thread, made with the first work handed to it. It goes with the application
/// object, waiting for the work under way.
QThreadPool& worker() {
    static QPointer<QThreadPool> pool;
    if (pool == nullptr) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
        // What is not begun when the application goes is not begun at all.
        qAddPostRoutine([] {
            if (pool != nullptr) {
                pool->clear();
                pool->waitForDone();
            }
        });
    }
    return *pool;
}

} // namespace

void Preloader::loadFontConfigurationAhead() {
    if (!fontThread().joinable()) {
        fontThread() = std::jthread([] { FcInit(); });
    }
}

void Preloader::waitForFontConfiguration() {
    if (fontThread().joinable()) {
        fontThread().join();
    }
}

void Preloader::onWorker(std::function<void()> work) {
    worker().start(std::move(work));
}

void Preloader::waitForWorker() {
    std::promise<void> idle;
    onWorker([&idle] { idle.set_value(); });
    idle.get_future().wait();
}

} // namespace quillLib
