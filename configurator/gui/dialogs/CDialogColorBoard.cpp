/*
 * Runs a colour picker dialog in which one colour, m_currentColour, is the shared state that every
 * control reads or writes. Preset clicks and hue-strip clicks replace it whole and refresh both
 * the swatch and the three value edits through showColour(). Typing into an edit changes one byte
 * of it and refreshes only the swatch, so the edit being typed into keeps its text. Controls are
 * created in the constructor but skinned, placed and labelled only in initDialog(), which reads
 * m_allowCustom, so that setting must be made before the first show.
 */
#include "gui/dialogs/CDialogColorBoard.h"

#include "CQuillButton.h"
#include "CQuillColorBoard.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillText.h"
#include "DialogHelpers.h"
#include "SkinSetups.h"
#include "core/profile/LightModeList.h"
#include "gui/i18n/UiText.h"

#include <cmath>

namespace qx {

using quillLib::ColorRef;
using quillLib::rgb;

// The light colours the profile's colour numbers stand for, in their order, then black.
const std::array<ColorRef, CDialogColorBoard::kPresetCount> CDialogColorBoard::kPresets = [] {
    // The array has one slot per profile colour number plus a final slot for black; if the light
    // colour count changes, this fails to compile rather than leaving a slot unset.
    static_assert(CDialogColorBoard::kPresetCount == kLightColourCount + 1);
    std::array<ColorRef, CDialogColorBoard::kPresetCount> presets{};
    for (int number = 0; number < kLightColourCount; ++number) {
        presets[static_cast<std::size_t>(number)] = lightColourOf(number);
    }
    presets[kLightColourCount] = rgb(0, 0, 0);
    return presets;
}();

namespace {

// The layout is designed in dialog units of a 9-point dialog font: a unit is a quarter of the
// font's average character width (6 pixels) across and an eighth of its height (13 pixels) down.
constexpr double kUnitX = 6.0 / 4.0;
constexpr double kUnitY = 13.0 / 8.0;

// Rounds to the nearest pixel, with halves going away from zero: 15 units is 22.5 pixels, so 23.
int pixelsX(int units) {
    return static_cast<int>(std::lround(units * kUnitX));
}
int pixelsY(int units) {
    return static_cast<int>(std::lround(units * kUnitY));
}
QRect dialogRect(int x, int y, int w, int h) {
    // Both corners are rounded from unit positions, and the right and bottom edges end one pixel
    // before the next unit edge, so controls that touch in units touch in pixels without
    // overlapping; the first preset at x 15, width 14 spans pixels 23 to 43.
    return QRect(QPoint(pixelsX(x), pixelsY(y)), QPoint(pixelsX(x + w) - 1, pixelsY(y + h) - 1));
}

constexpr int kClientWidthUnits = 192;
constexpr int kClientHeightUnits = 129;
constexpr int kPresetLeft = 15;
// Preset i starts at 15 + 21·i units and is 14 units wide, leaving 7 units between swatches.
constexpr int kPresetStep = 21;
// Index of the black slot, the last one in kPresets.
constexpr int kBlackPreset = 7;
constexpr int kValueTop[3] = {51, 68, 85};
constexpr int kValueDigits = 3;
constexpr int kMaxChannel = 255;
constexpr const char* kLabelText[3] = {"R", "G", "B"};
constexpr const char* kValueNameKeys[3] = {"qx_a11y_red", "qx_a11y_green", "qx_a11y_blue"};
constexpr ColorRef kWhite = rgb(255, 255, 255);
constexpr ColorRef kBlack = rgb(0, 0, 0);

// Red is the lowest byte, then green, then blue: for 0x00336699, index 0 gives 0x99 (153) and
// index 1 gives 0x66 (102).
int channel(ColorRef colour, int index) {
    return static_cast<int>((colour >> (8 * index)) & 0xFF);
}

} // namespace

CDialogColorBoard::CDialogColorBoard(QWidget* parent)
    : CSkinDialog(parent), m_hueStrip(new quillLib::CQuillColorBoard(this, IdHueStrip)),
      m_swatch(new quillLib::CQuillButton(this, IdSwatch)), m_ok(new quillLib::CQuillImageButton(this, IdOk)),
      m_cancel(new quillLib::CQuillImageButton(this, IdCancel)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Only the other dialogs move when dragged by their picture.
    setDraggable(false);
    for (int i = 0; i < kPresetCount; ++i) {
        m_presets[i] = new quillLib::CQuillButton(this, IdFirstPreset + i);
        // Each lambda captures its own index, so the one choosePreset() slot knows which swatch
        // was clicked.
        connect(m_presets[i], &quillLib::CQuillButton::clicked, this, [this, i] { choosePreset(i); });
    }
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new quillLib::CQuillText(this, IdRedLabel + i);
        m_values[i] = new quillLib::CQuillEditEx(this, IdRedValue + i);
        // textEdited fires only for user edits and not for setText, so showColour() writing the
        // edits does not feed back into typeValue().
        connect(m_values[i], &QLineEdit::textEdited, this, [this, i] { typeValue(i); });
        connect(m_values[i], &QLineEdit::editingFinished, this, [this, i] { leaveValue(i); });
    }
    connect(m_hueStrip, &quillLib::CQuillColorBoard::clickedId, this, [this] {
        m_currentColour = m_hueStrip->colour();
        showColour();
    });
    connect(m_ok, &quillLib::CQuillImageButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &quillLib::CQuillImageButton::clicked, this, &QDialog::reject);
}

void CDialogColorBoard::initDialog() {
    quillLib::applyDialogFont(this);
    resize(pixelsX(kClientWidthUnits), pixelsY(kClientHeightUnits));
    setBackground(QStringLiteral("colorBg_nr.png"));

    quillLib::applyButtonSkin(*m_ok, this);
    m_ok->setGeometry(dialogRect(39, 104, 50, 17));
    quillLib::applyButtonSkin(*m_cancel, this);
    m_cancel->setGeometry(dialogRect(99, 104, 50, 17));
    // Reading order: the preset row, the red, green and blue values, OK and Cancel.
    QList<QWidget*> order(m_presets.begin(), m_presets.end());
    order << m_values[0] << m_values[1] << m_values[2] << m_ok << m_cancel;
    quillLib::chainTabOrder(order);
    for (int i = 0; i < kPresetCount; ++i) {
        quillLib::applyColourSwatch(*m_presets[i], kPresets[i], quillLib::kPresetSwatchFrame);
        m_presets[i]->setGeometry(dialogRect(kPresetLeft + i * kPresetStep, 8, 14, 13));
    }
    m_swatch->setGeometry(dialogRect(116, 61, 39, 31));
    m_swatch->setEnabled(false);
    m_hueStrip->setGeometry(dialogRect(16, 28, 156, 16));
    for (int i = 0; i < 3; ++i) {
        m_labels[i]->setText(QString::fromLatin1(kLabelText[i]));
        m_labels[i]->setTextColour(kWhite);
        m_labels[i]->setBackgroundSource(this);
        // As tall as its edit, so the letter is not cut at the bottom and sits beside the value.
        m_labels[i]->setGeometry(dialogRect(16, kValueTop[i], 8, i == 2 ? 13 : 12));
        m_values[i]->setBackgroundColour(kBlack);
        m_values[i]->setTextColour(kWhite);
        m_values[i]->setGeometry(dialogRect(26, kValueTop[i], 28, i == 2 ? 13 : 12));
        m_values[i]->setMaxLength(kValueDigits);
        m_values[i]->setReadOnly(!m_allowCustom);
    }

    // Runs before the strip and the black preset are shown or hidden, so the swatch and the edits
    // already hold the opening colour from setCurrentColour().
    showColour();
    m_hueStrip->setHueMode(true);
    m_hueStrip->setVisible(m_allowCustom);
    m_presets[kBlackPreset]->setVisible(m_allowCustom);

    m_ok->setText(uiText("qx_ok"));
    m_cancel->setText(uiText("qx_cancel"));
    // Names for a screen reader: the swatches and the strip show only colours, the edits a letter.
    for (int i = 0; i < kPresetCount; ++i) {
        m_presets[i]->setAccessibleName(uiText(lightColourNameKey(i)));
    }
    for (int i = 0; i < 3; ++i) {
        m_values[i]->setAccessibleName(uiText(kValueNameKeys[i]));
    }
    m_hueStrip->setAccessibleName(uiText("qx_a11y_hue"));
    m_swatch->setAccessibleName(uiText("qx_a11y_chosen"));
}

void CDialogColorBoard::showSwatch() {
    // The swatch is filled with the current colour and framed in that same colour.
    quillLib::applyColourSwatch(*m_swatch, m_currentColour, m_currentColour);
    m_swatch->update();
}

void CDialogColorBoard::showColour() {
    showSwatch();
    for (int i = 0; i < 3; ++i) {
        m_values[i]->setText(QString::number(channel(m_currentColour, i)));
    }
}

void CDialogColorBoard::typeValue(int index) {
    quillLib::CQuillEditEx& edit = *m_values[static_cast<std::size_t>(index)];
    if (!m_allowCustom || edit.text().isEmpty()) {
        return; // cleared to type another value: taken when a digit comes
    }
    bool number = false;
    const int value = edit.text().toInt(&number);
    // Non-digits, or a value over 255 (three characters allow 999), put back the current byte,
    // which undoes the keystroke.
    if (!number || value < 0 || value > kMaxChannel) {
        edit.setText(QString::number(channel(m_currentColour, index)));
        return;
    }
    const int shift = 8 * index;
    // Clears this channel's byte and ORs in the new one: typing 200 into green (index 1, shift 8)
    // on 0x00336699 gives 0x0033C899.
    m_currentColour =
        (m_currentColour & ~(ColorRef{0xFF} << shift)) | (static_cast<ColorRef>(value) << shift);
    showSwatch();
}

void CDialogColorBoard::leaveValue(int index) {
    quillLib::CQuillEditEx& edit = *m_values[static_cast<std::size_t>(index)];
    if (edit.text().isEmpty()) {
        edit.setText(QString::number(channel(m_currentColour, index)));
    }
}

void CDialogColorBoard::choosePreset(int index) {
    m_currentColour = kPresets[static_cast<std::size_t>(index)];
    // Only a preset click sets the index; a hue-strip click or a typed value changes the colour
    // but leaves the last preset index as it was.
    m_presetIndex = index;
    showColour();
}

} // namespace qx
