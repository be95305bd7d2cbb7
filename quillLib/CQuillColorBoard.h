#pragma once

#include "CWidgetBase.h"

#include <QWidget>

namespace quillLib {

/// The hue strip of the colour board: in hue mode every column shows one fully saturated colour,
/// red through yellow, green, cyan, blue and magenta back towards red, in six equal segments.
/// A left press takes the colour under the pointer and reports a click.
class CQuillColorBoard : public QWidget, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillColorBoard(QWidget* parent = nullptr, int id = 0);

    bool isHueMode() const { return m_hueMode; }
    void setHueMode(bool hueMode);
    /// Colour taken by the last press.
    ColorRef colour() const { return m_colour; }

    /// Colour of column x on a strip `width` pixels wide.
    static ColorRef hueAt(int x, int width);

signals:
    void clickedId(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_hueMode = false;
    ColorRef m_colour = 0;
};

} // namespace quillLib
