#pragma once

#include "Colour.h"

namespace quillLib {

class CDialogBG;
class CQuillButton;
class CQuillCheckButton;
class CQuillImageButton;

/// The standard button looks of the dialogs. Each makes the text white and shows the dialog's
/// cached background behind the button.
void applyButtonSkin(CQuillImageButton& button, CDialogBG* dialog); // "btn_nr.png", "btn_ov.png"
void applyCloseSkin(CQuillImageButton& button, CDialogBG* dialog);  // "exit_nr.png", "exit_ov.png", no text
void applyDefineSkin(CQuillImageButton& button, CDialogBG* dialog); // "define_nr.png", "define_ov.png"
void applyCheckSkin(CQuillCheckButton& button,
                    CDialogBG* dialog); // "check_nr2.png", "check_ov.png", "check_dn.png"

/// Hover frame of the preset colour swatches.
inline constexpr ColorRef kPresetSwatchFrame = rgb(24, 103, 110);

/// A square, opaque swatch filled with `colour`, no text; `hoverFrame` is its hover frame colour
/// (kPresetSwatchFrame for presets, the colour itself for the current-colour swatch).
void applyColourSwatch(CQuillButton& button, ColorRef colour, ColorRef hoverFrame);

} // namespace quillLib
