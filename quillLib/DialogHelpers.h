#pragma once

#include <QFont>
#include <QList>
#include <QSize>

class QWidget;

namespace quillLib {

/// Gives every child of the dialog the program font ("宋体" mapped to an installed family,
/// 16 pixels, normal weight) and returns it.
QFont applyDialogFont(QWidget* dialog);
/// The font applyDialogFont() gives, for a control added to a dialog later.
QFont dialogFont();

/// Scales every direct child of the dialog from `reference` to the dialog's current size: each
/// edge is multiplied by the width or height ratio and truncated toward zero. `reference` becomes
/// the current size.
void rescaleChildren(QWidget* dialog, QSize& reference);

/// Puts the controls into the window's Tab chain in this order, each right after the one before
/// (the first keeps its place); controls left out keep theirs.
void chainTabOrder(const QList<QWidget*>& controls);

} // namespace quillLib
