#pragma once

#include <mutex>

/// Recursive mutex: the thread that holds it may take it again (the exports that initialise the
/// library themselves call InitTactlink while holding the library lock).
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
