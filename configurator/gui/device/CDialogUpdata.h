#pragma once

#include "core/device/ConfigUpload.h"
#include "core/profile/ProfileConfig.h"
#include "gui/dialogs/CSkinDialog.h"

#include <QSize>
#include <QTimer>
#include <filesystem>
#include <memory>

namespace quillLib {
class CQuillImageButton;
class CQuillProgress;
class CQuillText;
} // namespace quillLib

namespace qx {

class CDeviceJob;
class CTactlinkLoader;
class UnsentProfiles;

/// The small window shown while a profile is written to the keyboard: it starts the upload as
/// it opens, shows its progress, then the outcome in its title line, and closes itself 400 ms
/// after a successful upload, 2 s after a failed one (or later, once the bar has walked to its
/// final value). Its run always
/// ends with Rejected; the outcome is only shown.
///
/// The upload runs as a device job on a copy of the profile. Closing the window early leaves
/// the job to finish in the background (the keyboard library is never cut off while it works),
/// and the next device job waits for it.
class CDialogUpdata : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr int kCloseButtonId = 1002;
    static constexpr int kTextId = 1003;
    static constexpr int kProgressId = 1045;
    static constexpr QSize kDesignSize{730, 200};
    /// The window never gets smaller than this, however small the screen.
    static constexpr QSize kMinimumSize{700, 200};
    static constexpr int kPollMs = 200;
    static constexpr int kCloseDelayMs = 400;
    /// A failure stays readable longer than a success.
    static constexpr int kFailureCloseDelayMs = 2000;

    explicit CDialogUpdata(CTactlinkLoader& loader, QWidget* parent = nullptr);
    ~CDialogUpdata() override;

    /// The profile to upload; copied, so the caller may change its own afterwards.
    void setProfile(const ProfileConfig& profile);
    /// Uploads profile 1..3 as `storeFile` holds it when the upload begins (the keyboard locked),
    /// instead of a copy: a change made while an earlier upload ran goes with this one. While no
    /// store file can be read (none written yet), `shown` is sent: the profile as the window shows it.
    void setStoredProfile(const std::filesystem::path& storeFile, int profile, const ProfileConfig& shown);
    /// Where the upload marks its profile as not sent before its first report and clears the
    /// mark once the keyboard has taken it (with setStoredProfile).
    void setUnsentProfiles(std::shared_ptr<UnsentProfiles> unsent) { m_unsent = std::move(unsent); }
    /// The macro library the profile's macro slots must point into; the data folder's library
    /// unless set.
    void setMacroLibrary(const std::filesystem::path& library) { m_macroLibrary = library; }
    /// The text shown while the upload runs.
    void setTitleText(const QString& text);

    /// The window's size for a screen: half its width and 0.3 of its height, at least 700 × 200.
    static QSize sizeForScreen(QSize screen);

    /// The macro slots the finished upload sent empty because their files were not read; empty
    /// until the window saw the upload end.
    const SlotsNotRead& slotsSentEmpty() const { return m_slotsSentEmpty; }

    /// The upload of this window's run; null before it opened.
    const std::shared_ptr<CDeviceJob>& job() const { return m_job; }
    quillLib::CQuillText* textControl() const { return m_text; }
    quillLib::CQuillProgress* progressBar() const { return m_progress; }
    quillLib::CQuillImageButton* closeButton() const { return m_close; }

signals:
    /// The upload ended and its outcome is on show (DeviceResult: kDeviceDone or a failure).
    void uploadFinished(int result);

protected:
    /// The run begins as the window is first shown, so that it is placed at its final size.
    void initDialog() override;
    void done(int result) override;

private:
    void showProgress();
    void uploadEnded(int result);
    bool barSettled() const;
    /// After a successful upload: the success text once the bar shows 100 %.
    void showSuccessWhenFull();
    void closeWhenBarSettled();

    CTactlinkLoader& m_loader;
    ProfileConfig m_profile{};
    std::filesystem::path m_storeFile; ///< empty: m_profile is sent
    int m_storedProfile = 0;
    std::shared_ptr<UnsentProfiles> m_unsent;
    std::filesystem::path m_macroLibrary;
    QString m_titleText;
    bool m_closing = false;
    bool m_successPending = false; ///< the upload succeeded; its text waits for the full bar
    std::shared_ptr<CDeviceJob> m_job;
    /// Filled by the job's thread before it reports the end; read only after that report.
    std::shared_ptr<SlotsNotRead> m_jobSlotsNotRead = std::make_shared<SlotsNotRead>();
    SlotsNotRead m_slotsSentEmpty;
    quillLib::CQuillImageButton* m_close;
    quillLib::CQuillText* m_text;
    quillLib::CQuillProgress* m_progress;
    QTimer m_poll;
    QTimer m_closeTimer;
};

} // namespace qx
