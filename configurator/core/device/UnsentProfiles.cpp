/*
 * Keeps a three-bit mask of profiles whose upload has not been confirmed, plus the one profile the
 * keyboard is owed, and mirrors both into the settings file of the data folder. sending and sent
 * change the state under m_lock and release it before store, which takes m_writing, snapshots the
 * state under m_lock and writes it, so writes follow one another and each holds the state current
 * when it began. uploadMarkedNotSent runs sending on its own thread beside the upload, waits for
 * it, and calls sent only when the upload reports kDeviceDone.
 */
#include "core/device/UnsentProfiles.h"

#include "core/i18n/Settings.h"

#include <future>

namespace qx {

namespace {

constexpr int kProfiles = 3;

unsigned bitOf(int profile) {
    // Profile 2 gives 0b010; 0, 4 or a negative number give 0, which every caller treats as "no
    // such profile".
    return profile >= 1 && profile <= kProfiles ? 1U << (profile - 1) : 0U;
}

} // namespace

UnsentProfiles::UnsentProfiles(std::filesystem::path dataFolder) : m_folder(std::move(dataFolder)) {
    if (m_folder.empty()) {
        return;
    }
    const ProfileSection settings = readSettings(m_folder);
    // Bits above the three profiles are dropped, e.g. a stored 13 (0b1101) becomes 5, profiles 1
    // and 3.
    m_marked =
        static_cast<unsigned>(settingIn(settings, settings::kUnsentProfiles)) & ((1U << kProfiles) - 1);
    const int owed = settingIn(settings, settings::kUnsentLast);
    // A stored owed profile counts only while its bit is still marked; otherwise none is owed.
    m_owed = (bitOf(owed) & m_marked) != 0 ? owed : 0;
}

void UnsentProfiles::sending(int profile) {
    std::unique_lock guard(m_lock);
    // Nothing changes when the profile is already marked and already owed, so no write; a marked
    // profile that is not owed still writes, because owed moves to it.
    if (bitOf(profile) == 0 || ((m_marked & bitOf(profile)) != 0 && m_owed == profile)) {
        return;
    }
    m_marked |= bitOf(profile);
    m_owed = profile;
    // Released before the disk write; store takes its own snapshot, so readers never wait on it.
    guard.unlock();
    store();
}

void UnsentProfiles::sent(int profile) {
    std::unique_lock guard(m_lock);
    if ((m_marked & bitOf(profile)) == 0) {
        return;
    }
    m_marked &= ~bitOf(profile);
    // With profiles 1 and 2 marked and 2 owed, sent(2) leaves 1 marked but owes nothing.
    if (m_owed == profile) {
        m_owed = 0;
    }
    guard.unlock();
    store();
}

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
    if (m_folder.empty()) {
        return;
    }
    // Snapshot taken after m_writing is held, so a later write can never carry an older state than
    // an earlier one.
    const std::lock_guard writing(m_writing);
    unsigned marked = 0;
    int owed = 0;
    {
        const std::lock_guard guard(m_lock);
        marked = m_marked;
        owed = m_owed;
    }
    writeSettings(m_folder,
                  {{settings::kUnsentProfiles, static_cast<int>(marked)}, {settings::kUnsentLast, owed}});
}

DeviceResult uploadMarkedNotSent(UnsentProfiles* unsent, int profile,
                                 const std::function<DeviceResult()>& upload) {
    // Without a tracker the upload simply runs unmarked.
    if (unsent == nullptr) {
        return upload();
    }
    std::future<void> marked =
        std::async(std::launch::async, [unsent, profile] { unsent->sending(profile); });
    const DeviceResult result = upload();
    // Waiting here puts sending's write before sent's, so a finished upload never ends up marked.
    marked.wait();
    // Any other result keeps the mark for a later retry.
    if (result == kDeviceDone) {
        unsent->sent(profile);
    }
    return result;
}

} // namespace qx
