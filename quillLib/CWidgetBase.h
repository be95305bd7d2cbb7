#pragma once

#include "CDialogBG.h"
#include "Colour.h"

#include <QBrush>
#include <QPointer>
#include <QSize>

class QPainter;
class QWidget;

namespace quillLib {

/// The look every skinned control carries: colours, transparency, text alignment, corner size and
/// the dialog whose cached background shows through it. Also the control's id, which its
/// signals carry to the owner.
class CWidgetBase {
public:
    explicit CWidgetBase(QWidget* owner);
    virtual ~CWidgetBase() = default;
    CWidgetBase(const CWidgetBase&) = delete;
    CWidgetBase& operator=(const CWidgetBase&) = delete;

    /// The skinned look of a widget, or nullptr when it is not a skinned control.
    static CWidgetBase* of(QWidget* widget);

    int controlId() const { return m_controlId; }
    void setControlId(int id) { m_controlId = id; }

    ColorRef textColour() const { return m_textColour; }
    void setTextColour(ColorRef colour);
    /// Fill colour and the solid brush made from it.
    ColorRef fillColour() const { return m_fillColour; }
    void setFillColour(ColorRef colour);
    const QBrush& brush() const { return m_brush; }
    ColorRef frameColour() const { return m_frameColour; }
    void setFrameColour(ColorRef colour);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    /// Text alignment: 0 left, 1 centred, 2 right.
    int textAlignment() const { return m_textAlignment; }
    void setTextAlignment(int format);
    QSize cornerSize() const { return m_corner; }
    void setCornerSize(int width, int height);

    CDialogBG* backgroundSource() const { return m_background.data(); }
    void setBackgroundSource(CDialogBG* dialog);

    /// The source dialog's skin scale (CDialogBG::skinScale()); 1 without a source.
    double skinScale() const;
    /// Copies the source dialog's cached background behind the control into the painter at (0, 0);
    /// without a source the control's area is filled with the system menu colour.
    void paintParentBackground(QPainter& painter) const;
    /// The parent's background when transparent, otherwise the fill colour.
    void paintBackground(QPainter& painter) const;
    /// Whether Enter and Return go to the control while it has the focus (a button presses, the
    /// keyboard picture acts on its key); otherwise the dialog's key filter takes them.
    virtual bool takesEnter() const { return false; }

protected:
    QWidget* owner() const { return m_owner; }
    void refresh() const;

private:
    QWidget* m_owner;
    int m_controlId = 0;
    ColorRef m_textColour = 0x00000000;
    ColorRef m_fillColour = 0x00FFFFFF;
    ColorRef m_frameColour = 0x00FF0000;
    QBrush m_brush;
    bool m_transparent = true;
    QPointer<CDialogBG> m_background;
    int m_textAlignment = 0;
    QSize m_corner{10, 10};
};

} // namespace quillLib
