/*
 * Maps key-table rows to keycap legends and to the accent flag, working from each row's design
 * name.
 */
#include "core/keyboard/KeyLegend.h"

#include "core/keyboard/KeyTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qx {

namespace {

const KeyEntry* entryOf(int index) {
    if (index < 0 || index >= kKeyCount) {
        return nullptr;
    }
    return &keyTable()[static_cast<std::size_t>(index)];
}

} // namespace

std::string_view keyLegend(int index) {
    const KeyEntry* key = entryOf(index);
    if (key == nullptr) {
        return {};
    }
    // Rows whose display names are not what their keycaps show.
    static constexpr std::array<std::pair<int, std::string_view>, 13> kByRow = {{
        {27, "="},
        {28, "Bksp"},
        {44, "["},
        {45, "]"},
        {62, "'"},
        {77, ","},
        {78, "."},
        {81, "\u2191"},
        {85, "Ent"},
        {89, ""},
        {93, "\u2190"},
        {94, "\u2193"},
        {95, "\u2192"},
    }};
    // The overrides are keyed by row number in the design table, so inserting or reordering rows
    // there shifts which key each override hits.
    const auto* row = std::find_if(kByRow.begin(), kByRow.end(),
                                   [index](const auto& entry) { return entry.first == index; });
    if (row != kByRow.end()) {
        return row->second;
    }
    const std::string_view name = key->nameView();
    // Keypad design names lose their prefix, e.g. "Pad7" gives "7" and "Pad+" gives "+". A bare
    // "Pad" is kept as it is.
    if (name.size() > 3 && name.starts_with("Pad")) {
        return name.substr(3);
    }
    return name;
}

bool isAccentLegend(int index) {
    const KeyEntry* key = entryOf(index);
    if (key == nullptr) {
        return false;
    }
    const std::string_view name = key->nameView();
    // This compares design names, so "PadEn" here must match the keypad Enter's name in the design
    // table.
    return name == "Esc" || name == "Enter" || name == "PadEn";
}

} // namespace qx
