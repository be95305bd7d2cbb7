#pragma once

#include "Colour.h"
#include "gui/dialogs/CSkinDialog.h"

#include <array>

namespace quillLib {
class CQuillButton;
class CQuillColorBoard;
class CQuillEditEx;
class CQuillImageButton;
class CQuillText;
} // namespace quillLib

namespace qx {

/// Picks a colour from eight presets or, when custom colours are allowed, from a hue strip. The
/// colour is shown in a swatch and as its red, green and blue values, which take typed values of
/// 0..255 where custom colours are allowed (and are read only where they are not). Read
/// currentColour() and presetIndex() after an Accepted result.
class CDialogColorBoard : public CSkinDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdOk = 11,
        IdCancel = 12,
        IdFirstPreset = 13,
        IdSwatch = 22,
        IdRedValue = 1018,
        IdRedLabel = 1025,
        IdHueStrip = 1028
    };
    static constexpr int kPresetCount = 8;
    /// Red, green, blue, cyan, magenta, yellow, white, black.
    static const std::array<quillLib::ColorRef, kPresetCount> kPresets;
    static constexpr quillLib::ColorRef kDefaultColour = 0x000000FE;

    explicit CDialogColorBoard(QWidget* parent = nullptr);

    /// In: the colour shown when the dialog opens; out: the chosen colour.
    quillLib::ColorRef currentColour() const { return m_currentColour; }
    void setCurrentColour(quillLib::ColorRef colour) { m_currentColour = colour; }
    /// Index 0..7 of the last preset clicked; -1 until one is.
    int presetIndex() const { return m_presetIndex; }
    /// False hides the hue strip and the black preset; set before the dialog is shown.
    bool allowCustom() const { return m_allowCustom; }
    void setAllowCustom(bool allow) { m_allowCustom = allow; }

protected:
    void initDialog() override;

private:
    void showColour();
    void showSwatch();
    void choosePreset(int index);
    /// A value typed into edit `channel` (0 red, 1 green, 2 blue): a number of 0..255 becomes
    /// that part of the colour; anything else is not taken and the edit shows the colour's value.
    void typeValue(int channel);
    /// The edit was left empty: it shows the colour's value again.
    void leaveValue(int channel);

    std::array<quillLib::CQuillButton*, kPresetCount> m_presets{};
    quillLib::CQuillColorBoard* m_hueStrip;
    std::array<quillLib::CQuillText*, 3> m_labels{};
    std::array<quillLib::CQuillEditEx*, 3> m_values{};
    quillLib::CQuillButton* m_swatch;
    quillLib::CQuillImageButton* m_ok;
    quillLib::CQuillImageButton* m_cancel;
    quillLib::ColorRef m_currentColour = kDefaultColour;
    int m_presetIndex = -1;
    bool m_allowCustom = true;
};

} // namespace qx
