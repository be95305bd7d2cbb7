#pragma once

// The keyboard picture as assistive technology sees it: a list of its keys. Each key on the
// picture is a child named by its label, described by what it does in the profile on show
// ("Ctrl + Shift + A", "Macro: name", "Volume up", "Default"), selectable (the key under the
// pointer is the selected one) and pressable: its press action clicks the key, which opens the
// key-function dialog in the normal view and gives the key the game colour in the game view.

namespace qx {

class CKeyboardPayer;

/// Installs the interfaces of the skinned controls and of the keyboard picture (once). The keys'
/// interfaces and their descriptions are built only when an assistive technology reads them.
void installAccessibility();

/// How many key interfaces this process has built: none until an assistive technology reads the
/// keyboard picture's keys.
int accessibleKeysBuilt();

/// Tells a listening assistive technology that the keys' functions may have changed; does nothing
/// while none listens.
void announceKeyFunctions(CKeyboardPayer* picture);

/// Tells a listening assistive technology that the focused picture's current key changed (the
/// key gets the focus event); does nothing while none listens.
void announceCurrentKey(CKeyboardPayer* picture);

} // namespace qx
