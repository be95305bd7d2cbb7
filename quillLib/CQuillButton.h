#pragma once

#include "CQuillButtonBase.h"

namespace quillLib {

/// Self-drawn push button: a rounded frame whose colour follows the mouse, an optional fill and a
/// centred text. Base of the image, check and tab buttons, which use its four image slots.
///
/// Every left press flips the checked flag (isChecked()), and so does a press by key; a click
/// emits clickedId(controlId()). The focused button carries the focus mark.
class CQuillButton : public CQuillButtonBase {
    Q_OBJECT
public:
    explicit CQuillButton(QWidget* parent = nullptr, int id = 0);

protected:
    /// Draws the rounded-frame look into the painter over `rect`.
    void drawPlain(QPainter& painter, const QRect& rect);
    /// Draws an image over the whole button and the text on it, as image buttons do.
    void drawImageFace(QPainter& painter, const QRect& rect, const CSkinImage& image, int state);
    /// Colour of the text for a drawn state.
    ColorRef textColourFor(int state) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override;
    void pressByKey() override;
};

} // namespace quillLib
