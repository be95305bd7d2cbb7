#pragma once

// Sets or removes an environment variable for one scope and puts back what was there before, so
// a test that needs a fixed environment leaves the process as it found it.

#include <cstdlib>
#include <optional>
#include <string>

namespace qx::test {

class ScopedEnv {
public:
    /// Sets `name` to `value`, or removes it when `value` is null.
    ScopedEnv(std::string name, const char* value) : m_name(std::move(name)) {
        if (const char* old = std::getenv(m_name.c_str())) {
            m_old = old;
        }
        if (value != nullptr) {
            ::setenv(m_name.c_str(), value, 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (m_old) {
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace qx::test
