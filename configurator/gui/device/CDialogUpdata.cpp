#include "gui/device/CDialogUpdata.h"

#include "AppFolder.h"
#include "CQuillImageButton.h"
#include "CQuillProgress.h"
#include "CQuillText.h"
#include "FontMap.h"
#include "core/device/CDeviceJob.h"
#include "core/device/ConfigUpload.h"
#include "core/device/UnsentProfiles.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileStore.h"
#include "gui/i18n/UiText.h"

#include <algorithm>

namespace qx {

namespace {
constexpr double kWidthShare = 0.5;
constexpr double kHeightShare = 0.3;
} // namespace

CDialogUpdata::CDialogUpdata(CTactlinkLoader& loader, QWidget* parent)
    : CSkinDialog(parent), m_loader(loader), m_close(new quillLib::CQuillImageButton(this, kCloseButtonId)),
      m_text(new quillLib::CQuillText(this, kTextId)),
      m_progress(new quillLib::CQuillProgress(this, kProgressId)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setUpMessageFrame(kDesignSize, *m_close, QRect(690, 10, 16, 15));
    m_text->setBackgroundSource(this);
    m_text->setTextColour(quillLib::rgb(255, 255, 255));
    m_text->setFont(quillLib::pointFont(QStringLiteral("微软雅黑"), 9.5));
    m_text->setGeometry(140, 5, 490, 23);
    m_progress->setBackgroundSource(this);
    m_progress->setGeometry(80, 105, 576, 14);

    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CDialogUpdata::showProgress);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    m_closeTimer.setInterval(kCloseDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &CDialogUpdata::closeWhenBarSettled);
    connect(m_progress, &quillLib::CQuillProgress::stepped, this, [this] {
        showSuccessWhenFull();
        if (m_closing && barSettled()) {
            reject();
        }
    });
}

CDialogUpdata::~CDialogUpdata() {
    // The upload may still run: it goes on without this window and never reports to it.
    if (m_job != nullptr) {
        m_job->detach();
    }
}

void CDialogUpdata::setProfile(const ProfileConfig& profile) {
    m_profile = profile;
}

void CDialogUpdata::setStoredProfile(const std::filesystem::path& storeFile, int profile,
                                     const ProfileConfig& shown) {
    m_profile = shown;
    m_storeFile = storeFile;
    m_storedProfile = profile;
}

void CDialogUpdata::setTitleText(const QString& text) {
    m_titleText = text;
}

QSize CDialogUpdata::sizeForScreen(QSize screen) {
    return grownSize(kMinimumSize, kWidthShare, kHeightShare, screen);
}

void CDialogUpdata::initDialog() {
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_poll.start();
    m_text->setText(m_titleText);
    growToScreenShare(kMinimumSize, kWidthShare, kHeightShare);

    CTactlinkLoader& loader = m_loader;
    m_job = CDeviceJob::start(
        [&loader, copy = m_profile, storeFile = m_storeFile, profile = m_storedProfile, unsent = m_unsent,
         library = m_macroLibrary.empty() ? macroLibraryIn(dataFolder()) : m_macroLibrary,
         notRead = m_jobSlotsNotRead](std::atomic<int32_t>& progress) {
            const ProfileSource source = [&](ProfileConfig& record) {
                if (storeFile.empty() || !readStoredProfile(storeFile, profile, record, false)) {
                    record = copy;
                }
                return true;
            };
            return uploadMarkedNotSent(unsent.get(), profile, [&] {
                return uploadProfile(loader, source, progress, library, notRead.get());
            });
        },
        // On the job's thread: hand the result to the window's own thread. The destructor's
        // detach() makes sure the window still exists while this runs.
        [this](DeviceResult result) {
            QMetaObject::invokeMethod(
                this, [this, result] { uploadEnded(result); }, Qt::QueuedConnection);
        },
        CDeviceJob::Kind::Upload);
}

void CDialogUpdata::showProgress() {
    // -1 (not begun) shows as empty; while macros are packed the value may pass 100: full.
    m_progress->setValue(std::clamp(m_job != nullptr ? m_job->progress() : 0, 0, 100));
}

void CDialogUpdata::uploadEnded(int result) {
    if (result == kDeviceDone) {
        m_slotsSentEmpty = *m_jobSlotsNotRead;
        m_poll.stop();
        m_progress->setValue(100);
        m_successPending = true;
        showSuccessWhenFull();
    } else {
        m_text->setText(uiText("qx_msg15"));
        m_closeTimer.start(kFailureCloseDelayMs);
    }
    emit uploadFinished(result);
}

void CDialogUpdata::showSuccessWhenFull() {
    // The success text comes with the full bar, and the window shows both for the close delay.
    if (!m_successPending || m_progress->shownPercent() < 100) {
        return;
    }
    m_successPending = false;
    m_text->setText(uiText(m_slotsSentEmpty.empty() ? "qx_adv_str36" : "qx_upload_macroempty"));
    m_closeTimer.start(kCloseDelayMs);
}

bool CDialogUpdata::barSettled() const {
    return m_progress->shownPercent() == m_progress->targetPercent() || m_progress->targetPercent() < 0;
}

void CDialogUpdata::closeWhenBarSettled() {
    // The bar walks to its value 1 % at a time; the window goes once the bar shows the outcome.
    m_closing = true;
    if (barSettled()) {
        reject();
    }
}

void CDialogUpdata::done(int /*result*/) {
    m_poll.stop();
    m_closeTimer.stop();
    CSkinDialog::done(QDialog::Rejected);
}

} // namespace qx
