#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

namespace qx {

/// Which profiles have not reached the keyboard. Each upload marks its profile before its first
/// report and clears the mark once the keyboard has taken it all, so a profile whose upload failed,
/// or was cut off by the program's end, stays marked, also across a restart. The profile asked for
/// last is the one the keyboard is owed: it holds one profile at a time, and that is the one the
/// user chose last.
///
/// Kept in config.ini (when a data folder is given): "NotSent", a bit per profile (1 for profile
/// 1, 2 for profile 2, 4 for profile 3), and "NotSentLast", the profile owed (0: none). Safe to use
/// from any thread.
class UnsentProfiles {
public:
    static constexpr const char* kNotSentKey = "NotSent";
    static constexpr const char* kOwedKey = "NotSentLast";

    /// Reads what `dataFolder` holds; an empty folder keeps the marks in memory only.
    explicit UnsentProfiles(std::filesystem::path dataFolder = {});

    /// An upload of profile 1..3 is about to send its first report.
    void sending(int profile);
    /// The keyboard has taken all of profile 1..3.
    void sent(int profile);

    /// The profiles marked, in order.
    std::vector<int> profiles() const;
    bool any() const;
    /// The profile the keyboard is owed (the last marked one still marked); 0 for none.
    int owed() const;

private:
    void store();

    std::filesystem::path m_folder;
    mutable std::mutex m_lock;
    unsigned m_marked = 0;
    int m_owed = 0;
};

} // namespace qx
