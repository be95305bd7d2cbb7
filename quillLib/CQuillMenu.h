#pragma once

#include <QMenu>
#include <QSize>

namespace quillLib {

class CMenuStyle;

/// Borderless popup menu of self-drawn items, all of one size (120 × 50 unless set): grey with
/// white centred text, blue-green when selected. Items carry command ids.
class CQuillMenu : public QMenu {
    Q_OBJECT
public:
    explicit CQuillMenu(QWidget* parent = nullptr);
    ~CQuillMenu() override;

    /// Adds an item that reports `commandId` when chosen.
    QAction* addItem(int commandId, const QString& text);
    void setItemSize(QSize size);
    QSize itemSize() const { return m_itemSize; }

    /// Shows the menu at a global position and returns the chosen command id, 0 when none.
    int trackPopup(const QPoint& globalPos);

signals:
    void commandChosen(int commandId);

private:
    QSize m_itemSize{120, 50};
    CMenuStyle* m_style;
};

} // namespace quillLib
