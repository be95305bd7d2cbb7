/*
 * Keeps a three-bit mask of profiles that have not yet reached the keyboard, along with the one
 * profile the keyboard is owed. Both are guarded by one mutex. Every change is written through to
 * the settings of the data folder, unless that folder is empty. sending marks a profile and makes
 * it the owed one. sent clears its mark, and clears the owed profile too when it was that one.
 */
#include "device/UnsentProfiles.h"

#include "i18n/Settings.h"

namespace qx {

namespace {

constexpr int kProfiles = 3;

// Maps profile 1, 2 or 3 to bit 1, 2 or 4. Any other number gives 0, so it can match no mark and
// is ignored by the callers below.
unsigned bitOf(int profile) {
    return profile >= 1 && profile <= kProfiles ? 1U << (profile - 1) : 0U;
}

} // namespace

UnsentProfiles::UnsentProfiles(std::filesystem::path dataFolder) : m_folder(std::move(dataFolder)) {
    if (m_folder.empty()) {
        return;
    }
    const ProfileSection settings = readSettings(m_folder);
    // Only the low three bits are kept. A stored 15 reads as 7, so stray bits from the file cannot
    // mark profiles that do not exist.
    m_marked = static_cast<unsigned>(settingIn(settings, kNotSentKey, 0)) & ((1U << kProfiles) - 1);
    const int owed = settingIn(settings, kOwedKey, 0);
    // A stored owed profile is kept only if it is also marked. For example, owed 2 with marks 1
    // reads back as 0.
    m_owed = (bitOf(owed) & m_marked) != 0 ? owed : 0;
}

void UnsentProfiles::sending(int profile) {
    const std::lock_guard guard(m_lock);
    // When the profile is already marked and already owed, nothing changed, so the settings are
    // not written again.
    if (bitOf(profile) == 0 || ((m_marked & bitOf(profile)) != 0 && m_owed == profile)) {
        return;
    }
    m_marked |= bitOf(profile);
    m_owed = profile;
    store();
}

void UnsentProfiles::sent(int profile) {
    const std::lock_guard guard(m_lock);
    // A profile that was never marked needs no write.
    if ((m_marked & bitOf(profile)) == 0) {
        return;
    }
    m_marked &= ~bitOf(profile);
    if (m_owed == profile) {
        m_owed = 0;
    }
    store();
}

// Profiles are walked from 1 to 3, so the list comes out in ascending order.
std::vector<int> UnsentProfiles::profiles() const {
    const std::lock_guard guard(m_lock);
    std::vector<int> marked;
    for (int profile = 1; profile <= kProfiles; ++profile) {
        if ((m_marked & bitOf(profile)) != 0) {
            marked.push_back(profile);
        }
    }
    return marked;
}

bool UnsentProfiles::any() const {
    const std::lock_guard guard(m_lock);
    return m_marked != 0;
}

int UnsentProfiles::owed() const {
    const std::lock_guard guard(m_lock);
    return m_owed;
}

void UnsentProfiles::store() {
    // With no data folder the marks live only in memory.
    if (m_folder.empty()) {
        return;
    }
    // Written at once, on the caller's thread (an upload's): the mark must be on the disk before
    // the first report, or a program ended in the middle would not know.
    writeSettings(m_folder, {{kNotSentKey, static_cast<int>(m_marked)}, {kOwedKey, m_owed}});
}

} // namespace qx
