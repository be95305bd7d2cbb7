#pragma once

#include "CQuillButtonEx.h"

namespace quillLib {

/// Radio button drawn from box images in a square of the button's height, text beside it.
/// Slots: unchecked, unchecked-hover, checked, checked-hover. Siblings form one exclusive group.
class CQuillRadioButton : public CQuillButtonEx {
    Q_OBJECT
public:
    explicit CQuillRadioButton(QWidget* parent = nullptr, int id = 0);

    /// Loads the four skin images; empty hover names fall back to their unchecked/checked image.
    void setImages(const QString& unchecked, const QString& uncheckedHover, const QString& checked,
                   const QString& checkedHover = {});

protected:
    void draw(QPainter& painter, const QRect& rect) override;
};

} // namespace quillLib
