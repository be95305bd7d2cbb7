#pragma once

#include "CQuillButtonBase.h"

namespace quillLib {

/// Self-drawn button whose look comes entirely from the overridable draw(); the base draws a red
/// rectangle, so every subclass replaces it. Press shows state 2, release state 1. The focus mark
/// goes over whatever draw() drew.
class CQuillButtonEx : public CQuillButtonBase {
    Q_OBJECT
public:
    explicit CQuillButtonEx(QWidget* parent = nullptr, int id = 0);

protected:
    virtual void draw(QPainter& painter, const QRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace quillLib
