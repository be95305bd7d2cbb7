#pragma once

#include "CSkinImage.h"
#include "CWidgetBase.h"

#include <QComboBox>

namespace quillLib {

/// Drop-down list with a skinned face (blue field, face image, the selected text in black, or the
/// language text "qx_adv_str35" when nothing is selected) and a dark list of centred items.
class CQuillComBox : public QComboBox, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillComBox(QWidget* parent = nullptr, int id = 0);

    bool setFaceImage(const QString& skinName);
    ColorRef itemColour() const { return m_itemColour; }
    void setItemColour(ColorRef colour);
    ColorRef selectedItemColour() const { return m_selectedItemColour; }
    void setSelectedItemColour(ColorRef colour);

    /// Text the face shows now.
    QString faceText() const;
    /// Tells the owner first (droppedDown), then drops the list down when it has items.
    void showPopup() override;
    /// Both set the list up first (see prepareList()).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// The selection changed (by the user or the owner); carries the control's id.
    void selectionChangedId(int id);
    /// The list is about to drop down; the owner may fill it now. An empty list does not drop down.
    void droppedDown(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Sets up the drop-down list (its rows' delegate, frame, colours and font) when it first
    /// drops down or its size is asked: Qt makes the list and its popup window when they are first
    /// asked for, which a window with drop-downs need not pay for while it opens.
    void prepareList();
    void applyListColours();
    bool m_listPrepared = false;

    CSkinImage m_face;
    ColorRef m_itemColour = rgb(30, 30, 30);
    ColorRef m_selectedItemColour = rgb(57, 161, 180);
};

} // namespace quillLib
