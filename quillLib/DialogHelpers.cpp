#include "DialogHelpers.h"

#include "FontMap.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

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
        if (!child->isWindow()) {
            child->setGeometry(scaledRect(child->geometry(), rx, ry));
        }
    }
    reference = current;
}

QRect scaledRect(const QRect& rect, double rx, double ry) {
    const int left = static_cast<int>(rect.x() * rx);
    const int top = static_cast<int>(rect.y() * ry);
    const int right = static_cast<int>((rect.x() + rect.width()) * rx);
    const int bottom = static_cast<int>((rect.y() + rect.height()) * ry);
    return {left, top, right - left, bottom - top};
}

double fontGrowth(QSize design, QSize now) {
    if (design.isEmpty() || now.isEmpty()) {
        return 1.0;
    }
    return std::min(static_cast<double>(now.width()) / design.width(),
                    static_cast<double>(now.height()) / design.height());
}

namespace {

// Each control remembers the font it was designed with and the one it was last given, so growing
// twice starts from the design font again and a font the program sets afterwards becomes the new
// design font.
constexpr const char* kDesignFont = "quillDesignFont";
constexpr const char* kShownFont = "quillShownFont";

} // namespace

void retargetCjkFonts(QWidget* dialog) {
    QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
    widgets.prepend(dialog);
    for (QWidget* widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont)) {
            continue;
        }
        const QVariant design = widget->property(kDesignFont);
        const bool setSince =
            design.isValid() && widget->property(kShownFont).value<QFont>() != widget->font();
        widget->setFont(inCurrentCjkRegion(widget->font()));
        if (design.isValid() && !setSince) {
            widget->setProperty(kDesignFont, inCurrentCjkRegion(design.value<QFont>()));
            widget->setProperty(kShownFont, widget->font());
        }
    }
}

void scaleFonts(QWidget* dialog, double factor) {
    QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
    widgets.prepend(dialog);
    // All design fonts are read before any is changed: a parent's new font must not pass for
    // the design font of a child that inherits part of it.
    std::vector<std::pair<QWidget*, QFont>> designs;
    for (QWidget* widget : widgets) {
        // Popups and other windows of their own (a drop-down list's rows) follow their control.
        if (widget->window() != dialog || !widget->testAttribute(Qt::WA_SetFont)) {
            continue;
        }
        const QVariant design = widget->property(kDesignFont);
        const bool setSince =
            !design.isValid() || widget->property(kShownFont).value<QFont>() != widget->font();
        designs.emplace_back(widget, setSince ? widget->font() : design.value<QFont>());
    }
    for (const auto& [widget, design] : designs) {
        widget->setFont(scaledFont(design, factor));
        widget->setProperty(kDesignFont, design);
        widget->setProperty(kShownFont, widget->font());
    }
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
