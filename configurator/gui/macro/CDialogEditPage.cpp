#include "gui/macro/CDialogEditPage.h"

#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "DialogHelpers.h"
#include "FontMap.h"
#include "SkinSetups.h"
#include "gui/i18n/UiText.h"
#include "gui/macro/CMacroEventEditor.h"
#include "gui/macro/CMacroLibraryPanel.h"

#include <QCloseEvent>
#include <utility>

namespace qx {

namespace fs = std::filesystem;

namespace {
constexpr double kWidthShare = 0.6;
constexpr double kHeightShare = 0.7;
/// In the title band, beside the program's icon and level with it.
constexpr QRect kTitleRect(56, 13, 400, 24);
constexpr double kTitlePoints = 10.0;
} // namespace

CDialogEditPage::CDialogEditPage(fs::path macroRoot, const ProfileConfig* profile, LOGGER::CLogger& logger,
                                 QWidget* parent)
    : CDialogEditPage(std::move(macroRoot),
                      MacroBindings(profile != nullptr ? &profile->macroSlots : nullptr), logger, parent) {}

CDialogEditPage::CDialogEditPage(fs::path macroRoot, MacroBindings bindings, LOGGER::CLogger& logger,
                                 QWidget* parent)
    : CSkinDialog(parent), m_prompts(*this, kDesignSize) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_close = new quillLib::CQuillImageButton(this, IdClose);
    connect(m_close, &quillLib::CQuillButtonBase::clicked, this, &CDialogEditPage::reject);
    m_title = new quillLib::CQuillText(this, IdTitle);
    // Controls in focus order: the tree, the event editor's controls, the library's buttons.
    m_library = new CMacroLibraryPanel(*this, m_prompts, std::move(macroRoot), std::move(bindings));
    m_events =
        new CMacroEventEditor(*this, m_prompts, logger, [this] { return m_library->selectedMacroPath(); });
    m_library->setEventEditor(*m_events);
    m_library->createButtons();
}

CDialogEditPage::~CDialogEditPage() {
    // Before the window goes: a running recording lets its keyboard grab go on a whole window.
    // Each panel is out of reach of the event filter before it is taken apart: its children's
    // removal sends events through the filter while it goes.
    delete std::exchange(m_library, nullptr);
    delete std::exchange(m_events, nullptr);
}

void CDialogEditPage::initDialog() {
    quillLib::applyDialogFont(this);
    resize(kDesignSize);
    setBackground(QStringLiteral("macro_nr.png"));
    placeControls();

    quillLib::applyCloseSkin(*m_close, this);
    m_title->setTextColour(quillLib::rgb(255, 255, 255));
    m_title->setBackgroundSource(this);
    m_title->setFont(quillLib::pointFont(QStringLiteral("微软雅黑"), kTitlePoints));
    m_title->setText(uiText("qx_page2"));
    m_library->setUp();
    m_events->setUp();

    growToScreenShare(kDesignSize, kWidthShare, kHeightShare);

    m_library->fillTree();
    m_library->focusTree();
}

void CDialogEditPage::placeControls() {
    // The close button's place on the 724 × 446 design; the panels place their own controls.
    m_close->setGeometry(684, 20, 16, 15);
    m_title->setGeometry(kTitleRect);
    m_library->placeControls();
    m_events->placeControls();
}

bool CDialogEditPage::isRecording() const {
    return m_events->isRecording();
}

const Macro& CDialogEditPage::currentMacro() const {
    return m_events->document().macro();
}

const fs::path& CDialogEditPage::shownMacroPath() const {
    return m_events->document().path();
}

fs::path CDialogEditPage::selectedMacroPath() const {
    return m_library->selectedMacroPath();
}

fs::path CDialogEditPage::selectedFolderPath() const {
    return m_library->selectedFolderPath();
}

bool CDialogEditPage::eventFilter(QObject* watched, QEvent* event) {
    // The base filters the whole application's events, from before the panels exist.
    if (m_events != nullptr && m_events->filterEvent(watched, event)) {
        return true;
    }
    if (m_library != nullptr && m_library->filterEvent(watched, event)) {
        return true;
    }
    return CSkinDialog::eventFilter(watched, event);
}

void CDialogEditPage::reject() {
    if (m_events->refusedWhileRecording()) {
        return;
    }
    CSkinDialog::reject();
}

void CDialogEditPage::closeEvent(QCloseEvent* event) {
    if (m_events->refusedWhileRecording()) {
        event->ignore();
        return;
    }
    CSkinDialog::closeEvent(event);
}

} // namespace qx
