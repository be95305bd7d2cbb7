#pragma once

#include "CTtxMutex.h"

/// Scoped holder of a CTtxMutex: takes it when constructed, releases it when destroyed.
class CTtxAutoLock {
public:
    explicit CTtxAutoLock(CTtxMutex* mutex) : m_mutex(mutex) {
        if (m_mutex != nullptr) {
            m_mutex->lock();
        }
    }
    CTtxAutoLock(const CTtxAutoLock&) = delete;
    CTtxAutoLock& operator=(const CTtxAutoLock&) = delete;
    virtual ~CTtxAutoLock() {
        if (m_mutex != nullptr) {
            m_mutex->unlock();
            m_mutex = nullptr;
        }
    }

private:
    CTtxMutex* m_mutex;
};
