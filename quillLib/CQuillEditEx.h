#pragma once

#include "CEditOutline.h"
#include "Colour.h"

#include <QLineEdit>
#include <QPointer>
#include <QRect>

namespace quillLib {

/// Borderless single-line edit with its own text and background colours, the line centred
/// vertically by a top margin, and a one-pixel outline just outside it whose colour follows the
/// mouse and the focus.
class CQuillEditEx : public QLineEdit {
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Focused = 2, FocusLost = 3 };

    explicit CQuillEditEx(QWidget* parent = nullptr, int id = 0);
    ~CQuillEditEx() override;

    int controlId() const { return m_controlId; }
    void setControlId(int id) { m_controlId = id; }

    ColorRef textColour() const { return m_textColour; }
    void setTextColour(ColorRef colour);
    ColorRef backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(ColorRef colour);

    int state() const { return m_state; }
    /// Top margin that centres one line: (client height − text height) / 2 − 1.
    int topMargin() const { return m_band.height(); }
    /// (0, 0, width, top margin), empty until the frame was calculated.
    const QRect& band() const { return m_band; }
    /// Recomputes the top margin from the current height and font.
    void recalcFrame();
    /// Current outline colour (only drawn while enabled).
    ColorRef outlineColour() const;

    static int topMarginFor(int clientHeight, int textHeight) { return (clientHeight - textHeight) / 2 - 1; }

    /// The outline goes and comes with the edit, also while its dialog is not on show yet (no
    /// show or hide event arrives then).
    void setVisible(bool visible) override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setState(int state);
    void applyColours();
    void updateOutline();

    int m_controlId = 0;
    ColorRef m_textColour = rgb(0, 0, 0);
    ColorRef m_backgroundColour = rgb(255, 255, 255);
    int m_state = Normal;
    QRect m_band;
    QPointer<CEditOutline> m_outline;
};

} // namespace quillLib
