#pragma once

#include "CTtxMutex.h"

/// Scoped holder of a CTtxMutex: takes it when constructed, releases it when destroyed, unless
/// release() already gave it back.
class CTtxAutoLock {
public:
    explicit CTtxAutoLock(CTtxMutex* mutex) : m_mutex(mutex) {
        if (m_mutex != nullptr) {
            m_mutex->lock();
        }
    }
    CTtxAutoLock(const CTtxAutoLock&) = delete;
    CTtxAutoLock& operator=(const CTtxAutoLock&) = delete;
    virtual ~CTtxAutoLock() { release(); }

    /// Gives the mutex back early; the destructor then does nothing.
    void release() {
        if (m_mutex != nullptr) {
            m_mutex->unlock();
            m_mutex = nullptr;
        }
    }

private:
    CTtxMutex* m_mutex;
};
