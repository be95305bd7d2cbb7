#include "macro/CDialogEditPage.h"

#include "CQuillImageButton.h"
#include "DialogHelpers.h"
#include "SkinSetups.h"
#include "macro/CMacroEventEditor.h"
#include "macro/CMacroLibraryPanel.h"

#include <QCloseEvent>

namespace qx {

namespace fs = std::filesystem;

namespace {
constexpr double kWidthShare = 0.6;
constexpr double kHeightShare = 0.7;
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
    // Controls in focus order: the tree, the event editor's controls, the library's buttons.
    m_library = new CMacroLibraryPanel(*this, m_prompts, std::move(macroRoot), std::move(bindings));
    m_events =
        new CMacroEventEditor(*this, m_prompts, logger, [this] { return m_library->selectedMacroPath(); });
    m_library->setEventEditor(*m_events);
    m_library->createButtons();
}

CDialogEditPage::~CDialogEditPage() {
    // Before the window goes: a running recording lets its keyboard grab go on a whole window.
    delete m_library;
    m_library = nullptr;
    delete m_events;
    m_events = nullptr;
}

QSize CDialogEditPage::scaledSize(const QSize& area) {
    return grownSize(kDesignSize, kWidthShare, kHeightShare, area);
}

void CDialogEditPage::initDialog() {
    quillLib::applyDialogFont(this);
    resize(kDesignSize);
    setBackground(QStringLiteral("macro_nr.png"));
    placeControls();

    quillLib::applyCloseSkin(*m_close, this);
    m_library->setUp();
    m_events->setUp();

    QSize reference = size();
    resize(scaledSize(screenArea(kDesignSize)));
    quillLib::rescaleChildren(this, reference);

    m_library->fillTree();
}

void CDialogEditPage::placeControls() {
    // The close button's place on the 724 × 446 design; the panels place their own controls.
    m_close->setGeometry(684, 20, 16, 15);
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

void CDialogEditPage::OnBnClickedBtnRecord() {
    m_events->OnBnClickedBtnRecord();
}
void CDialogEditPage::OnBnClickedButtonCreateDefine() {
    m_library->OnBnClickedButtonCreateDefine();
}
void CDialogEditPage::OnBnClickedRadioLoopStop() {
    m_events->OnBnClickedRadioLoopStop();
}
void CDialogEditPage::OnBnClickedRadioLoopCount() {
    m_events->OnBnClickedRadioLoopCount();
}
void CDialogEditPage::OnEnChangeEditLoopCount() {
    m_events->OnEnChangeEditLoopCount();
}
void CDialogEditPage::OnEnKillfocusEditLoopCount() {
    m_events->OnEnKillfocusEditLoopCount();
}
void CDialogEditPage::OnCbnDropdownComboEventList() {
    m_events->OnCbnDropdownComboEventList();
}
void CDialogEditPage::OnCbnSelchangeComboEventList(int kind) {
    m_events->OnCbnSelchangeComboEventList(kind);
}
void CDialogEditPage::OnLbnDblclkList2() {
    m_events->OnLbnDblclkList2();
}
void CDialogEditPage::OnMessageChangeKey() {
    m_events->OnMessageChangeKey();
}
void CDialogEditPage::OnMessageDelKey() {
    m_events->OnMessageDelKey();
}
void CDialogEditPage::OnBnClickedButtonDeleteMacro() {
    m_library->OnBnClickedButtonDeleteMacro();
}
void CDialogEditPage::OnBnClickedButtonNewFolder() {
    m_library->OnBnClickedButtonNewFolder();
}
void CDialogEditPage::OnBnClickedButtonDeleteFolder() {
    m_library->OnBnClickedButtonDeleteFolder();
}
void CDialogEditPage::OnBnClickedButtonImport() {
    m_library->OnBnClickedButtonImport();
}
void CDialogEditPage::OnBnClickedButtonExport() {
    m_library->OnBnClickedButtonExport();
}
void CDialogEditPage::OnBnClickedButtonRename() {
    m_library->OnBnClickedButtonRename();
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
