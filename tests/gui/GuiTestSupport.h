#pragma once
// What every window test shares: the program's skin and language files from the build's program
// folder, modal dialogs answered by the test (an unanswered one fails the test), a tab-button
// group of the test's own, and pictures of the windows for people to look at.

#include <QPoint>
#include <QString>
#include <QWidget>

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

/// Writes a picture of `widget` to $QX_SCREENSHOT_DIR/<name>.png when that variable is set;
/// does nothing otherwise. Returns the file written, or an empty string.
QString saveScreenshot(QWidget& widget, const QString& name);

} // namespace qx::guitest
