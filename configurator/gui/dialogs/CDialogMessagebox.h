#pragma once

#include "gui/dialogs/CDialogSmallBox.h"

#include <QString>

namespace qx {

/// One line of text with up to three buttons. Ends Accepted when OK was pressed and Rejected for
/// Cancel or the close button.
class CDialogMessagebox : public CDialogSmallBox {
    Q_OBJECT
public:
    /// Bits of the button set.
    enum Button : unsigned { ButtonOk = 1, ButtonCancel = 2, ButtonClose = 4 };
    /// The two sets the program uses: a notice and a question.
    static constexpr unsigned kNotice = ButtonClose | ButtonOk;
    static constexpr unsigned kQuestion = ButtonClose | ButtonOk | ButtonCancel;

    explicit CDialogMessagebox(QWidget* parent = nullptr);

    /// The text shown and which buttons are shown (bits of Button).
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
