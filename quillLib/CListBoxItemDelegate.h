#pragma once

#include <QStyledItemDelegate>

namespace quillLib {

class CQuillListBoxST;

/// Measures and draws the rows of a CQuillListBoxST: icon column, word-wrapped text, colours by
/// selection and disabled flag, focus rectangle by highlight mode.
class CListBoxItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CListBoxItemDelegate(CQuillListBoxST* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    CQuillListBoxST* m_list;
};

} // namespace quillLib
