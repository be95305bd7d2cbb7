/*
 * Builds the key table from the design positions once and shares it, and makes scaled copies of
 * it. Each rectangle edge is scaled by v + v * factor. The factor is how far a screen or window
 * exceeds a base of 1000 x 640, as a fraction of that base. Scaling always starts from the design
 * table, so repeated scaling never compounds.
 */
#include "core/keyboard/KeyTable.h"

#include <algorithm>

namespace qx {

namespace {

struct KeyDesign {
    const char* name;
    int x;
    int y;
    int width;
    int height;
};

// Design positions in the 640 x 273 picture. Names are shown only, never used to find a key.
constexpr std::array<KeyDesign, kKeyCount> kDesign = {{
    {"Esc", 19, 38, 24, 24},    {"F1", 82, 38, 24, 24},      {"F2", 114, 38, 24, 24},
    {"F3", 146, 38, 24, 24},    {"F4", 178, 38, 24, 24},     {"F5", 222, 38, 24, 24},
    {"F6", 254, 38, 24, 24},    {"F7", 286, 38, 24, 24},     {"F8", 316, 38, 24, 24},
    {"F9", 362, 38, 24, 24},    {"F10", 395, 38, 24, 24},    {"F11", 427, 38, 24, 24},
    {"F12", 459, 38, 24, 24},   {"Del", 503, 38, 24, 24},    {"Ins", 535, 38, 24, 24},
    {"`", 19, 78, 23, 23},      {"1", 50, 78, 23, 23},       {"2", 81, 78, 23, 23},
    {"3", 112, 78, 23, 23},     {"4", 143, 78, 23, 23},      {"5", 174, 78, 23, 23},
    {"6", 205, 78, 23, 23},     {"7", 237, 78, 23, 23},      {"8", 269, 78, 23, 23},
    {"9", 300, 78, 23, 23},     {"0", 331, 78, 23, 23},      {"-", 362, 78, 23, 23},
    {"+", 394, 78, 23, 23},     {"back", 425, 78, 52, 23},   {"Num", 504, 78, 23, 23},
    {"/", 535, 78, 23, 23},     {"*", 567, 78, 23, 23},      {"-", 600, 78, 23, 23},
    {"Tab", 19, 110, 38, 23},   {"Q", 66, 110, 23, 23},      {"W", 98, 110, 23, 23},
    {"E", 130, 110, 23, 23},    {"R", 162, 110, 23, 23},     {"T", 192, 110, 23, 23},
    {"Y", 224, 110, 23, 23},    {"U", 254, 110, 23, 23},     {"I", 286, 110, 23, 23},
    {"O", 316, 110, 23, 23},    {"P", 348, 110, 23, 23},     {"{", 380, 110, 23, 23},
    {"}", 410, 110, 23, 23},    {"\\", 440, 110, 40, 23},    {"Pad7", 503, 110, 23, 23},
    {"Pad8", 533, 110, 23, 23}, {"Pad9", 566, 110, 23, 23},  {"Pad+", 598, 110, 23, 58},
    {"Caps", 19, 143, 47, 23},  {"A", 75, 143, 23, 23},      {"S", 105, 143, 23, 23},
    {"D", 136, 143, 23, 23},    {"F", 168, 143, 23, 23},     {"G", 198, 143, 23, 23},
    {"H", 230, 143, 23, 23},    {"J", 262, 143, 23, 23},     {"K", 294, 143, 23, 23},
    {"L", 324, 143, 23, 23},    {";", 356, 143, 23, 23},     {":", 387, 143, 23, 23},
    {"K42", 420, 143, 0, 0},    {"Enter", 420, 143, 58, 23}, {"Pad4", 503, 143, 23, 23},
    {"Pad5", 534, 143, 23, 23}, {"Pad6", 565, 143, 23, 23},  {"Shift", 19, 174, 60, 23},
    {"K45", 30, 174, 0, 0},     {"Z", 89, 174, 23, 23},      {"X", 120, 174, 23, 23},
    {"C", 151, 174, 23, 23},    {"V", 182, 174, 23, 23},     {"B", 214, 174, 23, 23},
    {"N", 245, 174, 23, 23},    {"M", 276, 174, 23, 23},     {"<", 308, 174, 23, 23},
    {">", 339, 174, 23, 23},    {"/", 371, 174, 23, 23},     {"Shift", 400, 174, 50, 23},
    {"Up", 464, 180, 23, 23},   {"Pad1", 502, 174, 23, 23},  {"Pad2", 534, 174, 23, 23},
    {"Pad3", 566, 174, 23, 23}, {"PadEn", 600, 174, 23, 60}, {"Ctrl", 23, 206, 23, 23},
    {"Win", 64, 206, 23, 23},   {"Alt", 103, 206, 23, 23},   {"Space", 138, 206, 188, 23},
    {"Alt", 332, 206, 23, 23},  {"Fn", 364, 206, 23, 23},    {"Ctrl", 393, 206, 23, 23},
    {"Left", 433, 213, 23, 23}, {"Down", 464, 213, 23, 23},  {"Right", 495, 213, 23, 23},
    {"Pad0", 534, 208, 23, 23}, {"Pad.", 566, 208, 23, 23},
}};

KeyTable buildDesignTable() {
    KeyTable table{};
    for (int i = 0; i < kKeyCount; ++i) {
        const KeyDesign& d = kDesign[static_cast<std::size_t>(i)];
        KeyEntry& entry = table[static_cast<std::size_t>(i)];
        entry.index = i;
        std::string_view name = d.name;
        // At most size - 1 characters are copied, so longer design names are cut and the last
        // element of the name is never written here.
        std::copy_n(name.begin(), std::min(name.size(), entry.name.size() - 1), entry.name.begin());
        // Edges are {left, top, right, bottom}, e.g. Esc at 19, 38 sized 24 x 24 gives {19, 38,
        // 43, 62}. K42 and K45 have zero size, so their left equals right and their top equals
        // bottom.
        entry.rect = {d.x, d.y, d.x + d.width, d.y + d.height};
        entry.color = kDefaultMarkColor;
    }
    return table;
}

// Relative growth over the base, and 0 for sizes below it: 1500 over 1000 gives 0.5, while 800
// gives 0.
float growth(float size, float base) {
    return size >= base ? (size - base) / base : 0.0f;
}

// The result is truncated toward zero, e.g. edge 19 with factor 0.5 gives 28.5, which becomes 28.
std::int32_t scaleEdge(std::int32_t edge, float factor) {
    const float v = static_cast<float>(edge);
    return static_cast<std::int32_t>(v + v * factor);
}

} // namespace

const KeyTable& keyTable() {
    static const KeyTable table = buildDesignTable();
    return table;
}

// A 1920 x 1080 screen gives w = 1440 and h = 918, so the factors are 0.44 and 278 / 640 =
// 0.434375.
ScaleFactors scaleFactorsFor(ScreenSize screen) {
    const auto w = static_cast<float>(screen.width * 0.75);
    const auto h = static_cast<float>(screen.height * 0.85);
    return {growth(w, 1000.0f), growth(h, 640.0f)};
}

KeyRect scaleKeyRect(const KeyRect& design, ScaleFactors factors) {
    return {scaleEdge(design.left, factors.sx), scaleEdge(design.top, factors.sy),
            scaleEdge(design.right, factors.sx), scaleEdge(design.bottom, factors.sy)};
}

// Unlike scaleFactorsFor, this takes the full window size and does not clamp at 0. A window
// smaller than 1000 x 640 gets negative factors and a smaller picture, e.g. width 800 gives -0.2.
ScaleFactors scaleFactorsForWindow(int width, int height) {
    return {(static_cast<float>(width) - 1000.0f) / 1000.0f, (static_cast<float>(height) - 640.0f) / 640.0f};
}

KeyTable scaledKeyTable(ScreenSize screen) {
    return scaledKeyTableBy(scaleFactorsFor(screen));
}

KeyTable scaledKeyTableBy(ScaleFactors factors) {
    // The copy leaves the shared design table unchanged.
    KeyTable table = keyTable();
    for (KeyEntry& entry : table) {
        entry.rect = scaleKeyRect(entry.rect, factors);
    }
    return table;
}

} // namespace qx
