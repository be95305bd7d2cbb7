#include "DialogHelpers.h"

#include "FontMap.h"

#include <QWidget>

namespace quillLib {

QFont dialogFont() {
    return pixelFont(QStringLiteral("宋体"), 16);
}

QFont applyDialogFont(QWidget* dialog) {
    const QFont font = dialogFont();
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        child->setFont(font);
    }
    return font;
}

void rescaleChildren(QWidget* dialog, QSize& reference) {
    const QSize current = dialog->size();
    if (reference.width() <= 0 || reference.height() <= 0) {
        reference = current;
        return;
    }
    const double rx = static_cast<double>(current.width()) / reference.width();
    const double ry = static_cast<double>(current.height()) / reference.height();
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            continue;
        }
        const QRect g = child->geometry();
        const int left = static_cast<int>(g.x() * rx);
        const int top = static_cast<int>(g.y() * ry);
        const int right = static_cast<int>((g.x() + g.width()) * rx);
        const int bottom = static_cast<int>((g.y() + g.height()) * ry);
        child->setGeometry(left, top, right - left, bottom - top);
    }
    reference = current;
}

void chainTabOrder(const QList<QWidget*>& controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, control);
        }
        previous = control;
    }
}

} // namespace quillLib
