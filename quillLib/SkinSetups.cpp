/*
 * Gives dialog buttons their standard look: skin images, white text and the dialog's background
 * behind them, or, for colour swatches, a flat opaque fill with a hover frame. The close button
 * also loses its text and gets an accessible name looked up by key instead.
 */
#include "SkinSetups.h"

#include "CQuillCheckButton.h"
#include "CQuillImageButton.h"
#include "TextLookup.h"

namespace quillLib {

namespace {
void applyImageSkin(CQuillImageButton& button, CDialogBG* dialog, const char* normal, const char* over) {
    // The hover picture is passed both as the second and as the third image.
    button.setImages(QString::fromLatin1(normal), QString::fromLatin1(over), QString::fromLatin1(over));
    button.setTextColour(rgb(255, 255, 255));
    button.setBackgroundSource(dialog);
}
} // namespace

void applyCloseSkin(CQuillImageButton& button, CDialogBG* dialog) {
    applyImageSkin(button, dialog, "exit_nr.png", "exit_ov.png");
    // With no visible text, the button's accessible name is the name screen readers read.
    button.setText(QString());
    button.setAccessibleName(lookupControlText(QStringLiteral("qx_a11y_close")));
}

void applyButtonSkin(CQuillImageButton& button, CDialogBG* dialog) {
    applyImageSkin(button, dialog, "btn_nr.png", "btn_ov.png");
}

void applyDefineSkin(CQuillImageButton& button, CDialogBG* dialog) {
    applyImageSkin(button, dialog, "define_nr.png", "define_ov.png");
}

void applyCheckSkin(CQuillCheckButton& button, CDialogBG* dialog) {
    // The "check_dn.png" picture fills both the third and the fourth image.
    button.setImages(QStringLiteral("check_nr2.png"), QStringLiteral("check_ov.png"),
                     QStringLiteral("check_dn.png"), QStringLiteral("check_dn.png"));
    button.setTextColour(rgb(255, 255, 255));
    button.setBackgroundSource(dialog);
}

void applyColourSwatch(CQuillButton& button, ColorRef colour, ColorRef hoverFrame) {
    button.setFillColour(colour);
    button.setTransparent(false);
    button.setTextColour(rgb(255, 255, 255));
    button.setText(QString());
    // Corners of 1×1 make the swatch's fill nearly square-cornered.
    button.setCornerSize(1, 1);
    button.setFrameColour(hoverFrame);
}

} // namespace quillLib
