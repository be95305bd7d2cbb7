#pragma once

#include "gui/dialogs/CDialogSmallBox.h"

#include <QString>

namespace qx {

/// One line of text with up to three buttons. Ends Accepted when OK was pressed and Rejected for
/// Cancel or the close button. The default button (OK unless the set says Cancel) has the focus
/// when the box opens, and Enter presses it.
class CDialogMessagebox : public CDialogSmallBox {
    Q_OBJECT
public:
    /// Bits of the button set: the buttons shown, and whether Cancel is the default button.
    enum Button : unsigned { ButtonOk = 1, ButtonCancel = 2, ButtonClose = 4, DefaultCancel = 8 };
    /// The sets the program uses: a notice, a question, and a question whose OK replaces or
    /// deletes something of the user's, where Enter (and the focus) is on the safe choice.
    static constexpr unsigned kNotice = ButtonClose | ButtonOk;
    static constexpr unsigned kQuestion = ButtonClose | ButtonOk | ButtonCancel;
    static constexpr unsigned kOverwriteQuestion = kQuestion | DefaultCancel;

    explicit CDialogMessagebox(QWidget* parent = nullptr);

    /// The text shown, which buttons are shown and which is the default (bits of Button).
    void setMessage(const QString& text, unsigned buttonSet = kQuestion);
    const QString& messageText() const { return m_messageText; }
    unsigned buttonSet() const { return m_buttonSet; }

protected:
    void initBox() override;
    void onOk() override;

private:
    QString m_messageText;
    unsigned m_buttonSet = kQuestion;
};

} // namespace qx
