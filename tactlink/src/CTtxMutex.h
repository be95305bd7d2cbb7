#pragma once

#include <mutex>

/// Recursive mutex: the thread that holds it may take it again. The library takes its lock once
/// per export (the exports call into the library state, never into another export), so this is a
/// margin, not something a path relies on.
class CTtxMutex {
public:
    CTtxMutex() = default;
    CTtxMutex(const CTtxMutex&) = delete;
    CTtxMutex& operator=(const CTtxMutex&) = delete;
    virtual ~CTtxMutex() = default;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
