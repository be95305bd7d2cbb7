#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace quillLib {

namespace preloading {

/// One piece of work handed to the worker and what became of it; shared by the worker, the
/// handles of whoever asked for it and the delivery to the asker.
template <typename T> struct Slot {
    std::mutex lock;
    std::condition_variable done;
    std::optional<T> value;
    bool finished = false;
    bool wanted = true;     ///< false once the asker let go of it
    bool delivered = false; ///< the asker has it (delivered, or taken while waiting)
};

} // namespace preloading

/// Asked by work on the worker: whether the one who asked for it still wants its result. Work that
/// keeps something of its own (a drawing in the picture cache) asks before keeping it.
class StillWanted {
public:
    explicit StillWanted(std::function<bool()> ask) : m_ask(std::move(ask)) {}
    bool operator()() const { return m_ask(); }

private:
    std::function<bool()> m_ask;
};

/// The result of work asked of the preloader. Its asker either receives it on its own thread
/// once the worker is done (see Preloader::ask) or, when it needs it before then, takes it and
/// waits for the worker; either way it gets it once. Copies refer to the same work.
template <typename T> class Preloaded {
public:
    Preloaded() = default;

    /// Whether work was asked for and neither dropped nor received yet.
    bool isPending() const {
        if (!m_slot) {
            return false;
        }
        std::lock_guard guard(m_slot->lock);
        return m_slot->wanted && !m_slot->delivered;
    }

    /// The result, waiting for the worker when it is not done yet; nothing is delivered after
    /// this. Empty when nothing is pending.
    std::optional<T> take() {
        if (!m_slot) {
            return std::nullopt;
        }
        std::unique_lock guard(m_slot->lock);
        if (!m_slot->wanted || m_slot->delivered) {
            return std::nullopt;
        }
        m_slot->done.wait(guard, [this] { return m_slot->finished; });
        m_slot->delivered = true;
        return m_slot->value;
    }

    /// The result, waiting for the worker when it is not done yet, without receiving it: for work
    /// on the worker that follows this one, and for readers that only look at it. Empty after drop().
    std::optional<T> peek() const {
        if (!m_slot) {
            return std::nullopt;
        }
        std::unique_lock guard(m_slot->lock);
        if (!m_slot->wanted) {
            return std::nullopt;
        }
        m_slot->done.wait(guard, [this] { return m_slot->finished; });
        return m_slot->value;
    }

    /// Lets go of the work: the worker skips it when it has not begun it, and nothing is delivered.
    void drop() {
        if (m_slot) {
            std::lock_guard guard(m_slot->lock);
            m_slot->wanted = false;
        }
        m_slot.reset();
    }

private:
    friend class Preloader;
    explicit Preloaded(std::shared_ptr<preloading::Slot<T>> slot) : m_slot(std::move(slot)) {}
    std::shared_ptr<preloading::Slot<T>> m_slot;
};

/// The start-up work that runs beside the window's thread, and the threads it runs on:
///
/// - fontconfig's configuration and font caches, loaded on a thread of their own that starts
///   before the application object and is joined before anything forks the process;
/// - one worker thread that decodes skin pictures and draws dialog backgrounds, one piece of work
///   after another in the order they were asked for, so that what the window asks for first is
///   ready first.
///
/// Windows and controls ask it for what they need and receive the result; they hold no futures
/// and start no threads. The worker goes with the application object: work not begun by then is
/// not begun at all.
class Preloader {
public:
    /// Starts loading fontconfig's configuration, which a window's first text otherwise loads on
    /// the window's thread (several milliseconds on a desktop with many fonts). Started before
    /// the QApplication, it runs while Qt connects to the display; Qt's font database then finds
    /// the process's configuration loaded.
    static void loadFontConfigurationAhead();
    /// Waits until fontconfig is loaded (at once when it was never started).
    static void waitForFontConfiguration();

    /// Runs `work` on the worker after everything handed to it before.
    static void onWorker(std::function<void()> work);
    /// Returns once the worker has done everything handed to it before.
    static void waitForWorker();

    /// Runs `work` on the worker; the result is taken (or looked at) through the handle.
    template <typename T> static Preloaded<T> ask(std::function<T(const StillWanted&)> work) {
        auto slot = std::make_shared<preloading::Slot<T>>();
        onWorker([slot, work = std::move(work)] { run(*slot, work); });
        return Preloaded<T>(slot);
    }

    /// Runs `work` on the worker and hands its result to `receive` on the application's thread,
    /// the thread of the windows and controls that ask, once, unless it was taken through the
    /// handle first. An asker that is gone by then, or dropped the work, receives nothing.
    template <typename T>
    static Preloaded<T> ask(QObject* asker, std::function<T(const StillWanted&)> work,
                            std::function<void(T)> receive) {
        auto slot = std::make_shared<preloading::Slot<T>>();
        // The asker is looked at only on its own thread: the worker hands the result to the
        // application object, which outlives every asker, and never touches the asker itself.
        Q_ASSERT(asker->thread() == QCoreApplication::instance()->thread());
        QPointer<QObject> to(asker);
        onWorker([slot, to, work = std::move(work), receive = std::move(receive)] {
            if (!run(*slot, work)) {
                return;
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [slot, to, receive] {
                    std::optional<T> value;
                    {
                        std::lock_guard guard(slot->lock);
                        if (to == nullptr || !slot->wanted || slot->delivered) {
                            return;
                        }
                        slot->delivered = true;
                        value = slot->value;
                    }
                    receive(std::move(*value));
                },
                Qt::QueuedConnection);
        });
        return Preloaded<T>(slot);
    }

private:
    /// Does the work unless it was dropped before it began; whether it was done.
    template <typename T>
    static bool run(preloading::Slot<T>& slot, const std::function<T(const StillWanted&)>& work) {
        {
            std::lock_guard guard(slot.lock);
            if (!slot.wanted) {
                slot.finished = true;
                slot.done.notify_all();
                return false;
            }
        }
        T value = work(StillWanted([&slot] {
            std::lock_guard guard(slot.lock);
            return slot.wanted;
        }));
        {
            std::lock_guard guard(slot.lock);
            slot.value = std::move(value);
            slot.finished = true;
        }
        slot.done.notify_all();
        return true;
    }
};

} // namespace quillLib
