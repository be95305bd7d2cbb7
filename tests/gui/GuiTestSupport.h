#pragma once
// What every window test shares: the program's skin and language files from the build's program
// folder, modal dialogs answered by the test (an unanswered one fails the test), a tab-button
// group of the test's own, and pictures of the windows for people to look at.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <utility>

namespace quillLib {
class CQuillImageButton;
}

namespace qx::guitest {

/// Call from initTestCase(): skin/ and Language/ of the build's program folder, English texts,
/// the controls' text lookup, answer mode for modal dialogs.
void initGuiTest();

/// The build's program folder (libtactlink.so, skin/, Language/).
QString programFolder();

/// The child control of `dialog` with this control id (any skinned control, edit or tree); null
/// when there is none.
template <typename T> T* control(QWidget& dialog, int id) {
    for (T* widget : dialog.findChildren<T*>()) {
        if (widget->controlId() == id) {
            return widget;
        }
    }
    return nullptr;
}

quillLib::CQuillImageButton* button(QWidget& dialog, int id);

/// A left click on `widget`, in its middle unless `at` is given.
void click(QWidget* widget, QPoint at = {});

/// The lines between the bands of a dialog's background picture, each as its first and last row:
/// rows clearly brighter, across the picture, than the rows a few pixels above and below them (a
/// grown picture draws a line over a few rows). The picture's own border is left out.
QList<std::pair<int, int>> bandLines(const QImage& background);

/// The text controls and edits of `dialog` on show whose rectangles a band line of its background
/// runs through, one "class "text": top..bottom crosses y" each; empty when every text is clear.
QStringList textsOnBandLines(QWidget& dialog, const QImage& background);

/// Writes a picture of `widget` to $QX_SCREENSHOT_DIR/<name>.png when that variable is set;
/// does nothing otherwise. Returns the file written, or an empty string.
QString saveScreenshot(QWidget& widget, const QString& name);

} // namespace qx::guitest
