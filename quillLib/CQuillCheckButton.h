#pragma once

#include "CQuillButton.h"

namespace quillLib {

/// Check box drawn from box images: a square of the button's height at the left (the checked or
/// the normal image) and the text beside it. Slots: normal, hover, pressed, checked.
class CQuillCheckButton : public CQuillButton {
    Q_OBJECT
public:
    explicit CQuillCheckButton(QWidget* parent = nullptr, int id = 0);

    /// Loads the four skin images; an empty hover falls back to normal, an empty checked image to
    /// pressed. Nothing is loaded unless both normal and pressed are given.
    void setImages(const QString& normal, const QString& hover, const QString& pressed,
                   const QString& checked = {});

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillLib
