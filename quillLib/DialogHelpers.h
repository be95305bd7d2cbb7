#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace quillLib {

/// Gives every child of the dialog the program font ("宋体" mapped to an installed family,
/// 16 pixels, normal weight) and returns it.
QFont applyDialogFont(QWidget* dialog);
/// The font applyDialogFont() gives, for a control added to a dialog later.
QFont dialogFont();

/// Scales every direct child of the dialog from `reference` to the dialog's current size: each
/// edge is multiplied by the width or height ratio and truncated toward zero (scaledRect).
/// `reference` becomes the current size.
void rescaleChildren(QWidget* dialog, QSize& reference);
/// `rect` with its left and right edges multiplied by `rx`, its top and bottom by `ry`, each
/// truncated toward zero.
QRect scaledRect(const QRect& rect, double rx, double ry);

/// How much text grows when a dialog goes from `design` to `now`: the smaller of the width and
/// height ratios, so that a text that fits its control at the design size fits it at any other.
/// 1 when either size is empty.
double fontGrowth(QSize design, QSize now);
/// Gives the dialog and every control in it whose font was set (not inherited) that font grown
/// by `factor` (scaledFont). The font set before the first call is the design font each later
/// call grows from, until the program sets another one.
void scaleFonts(QWidget* dialog, double factor);

/// Gives the dialog and every control in it whose font was set the current CJK face
/// (inCurrentCjkRegion), design font included, so that a later scaleFonts keeps it.
void retargetCjkFonts(QWidget* dialog);

/// Puts the controls into the window's Tab chain in this order, each right after the one before
/// (the first keeps its place); controls left out keep theirs.
void chainTabOrder(const QList<QWidget*>& controls);

} // namespace quillLib
