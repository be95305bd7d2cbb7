#pragma once

// What assistive technology (a screen reader on the AT-SPI bus) is told about the skinned controls.
//
// Qt would describe them by their Qt base classes, which says the wrong thing: every skinned button
// keeps a checked flag of its own, so Qt reports push buttons as check boxes, and drawn controls
// (the hue strip, pictures) as nameless panes. The factory gives each control the role of what it
// does, with the states and the action that go with it. Controls with a Qt base that Qt already
// describes well (slider, drop-down list, list, tree, edit, static text) keep Qt's interfaces.
//
// Qt builds a widget's interface when the widget is shown or its text changes, whether or not an
// assistive technology listens; these interfaces are as small as Qt's own, and compute what they
// report only when asked.

#include <QPoint>

class QWidget;

namespace quillLib {

/// Installs the factory (once; later calls do nothing). The program calls it before its first window.
void installAccessibleFactory();

/// Clicks `widget` at `pos` with the left button, as the mouse does, once control is back in the
/// event loop. Accessible actions go through here: an action that opens a modal dialog must not
/// hold up the bus call that asked for it.
void postClick(QWidget* widget, QPoint pos);

} // namespace quillLib
