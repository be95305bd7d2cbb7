#pragma once

#include <QColor>

// The colours of the dark skin. Everything the generator draws takes its colours from here, so the
// whole look can be retuned in one place. The accent is the azure of the controls' own drawing
// (progress bar, slider channel, edit outlines); the selection teal is the list selection colour.
namespace skin::palette {

// Window surfaces.
inline const QColor header{0x0B, 0x0E, 0x13};  // flat title band; the animations sit on it
inline const QColor bodyTop{0x17, 0x1C, 0x24}; // body gradient
inline const QColor bodyBottom{0x0E, 0x11, 0x16};
inline const QColor panelTop{0x1C, 0x22, 0x2C}; // raised panels
inline const QColor panelBottom{0x15, 0x1A, 0x22};
inline const QColor panelBorder{0x2A, 0x32, 0x3E};
inline const QColor well{0x06, 0x08, 0x0B}; // recessed areas behind lists and trees
inline const QColor wellBorder{0x30, 0x39, 0x46};
inline const QColor windowBorder{0x2E, 0x36, 0x42};

// Accent.
inline const QColor accent{0x2E, 0x9B, 0xFF};
inline const QColor accentLight{0x6C, 0xBC, 0xFF};
inline const QColor accentDark{0x17, 0x6C, 0xC8};
inline const QColor accentDeep{0x0F, 0x4C, 0x93};
inline const QColor selection{0x39, 0xA1, 0xB4};

// Controls.
inline const QColor controlTop{0x2C, 0x34, 0x41};
inline const QColor controlBottom{0x20, 0x26, 0x30};
inline const QColor controlBorder{0x3C, 0x47, 0x56};
inline const QColor controlHoverTop{0x36, 0x41, 0x51};
inline const QColor controlHoverBottom{0x27, 0x30, 0x3C};
inline const QColor glyph{0xAE, 0xB7, 0xC2}; // icons at rest
inline const QColor glyphBright{0xF4, 0xF7, 0xFA};
inline const QColor danger{0xE5, 0x48, 0x4D};
inline const QColor dangerDark{0xA8, 0x24, 0x2A};
inline const QColor amber{0xF5, 0xB5, 0x3D};
inline const QColor success{0x3D, 0xD6, 0x8C};

// Colour that image lists treat as transparent in the icon strips.
inline const QColor stripKey{0xFF, 0x00, 0x00};

} // namespace skin::palette
