#pragma once

// The user's edits of the profiles: one operation per thing the user does in the main window or
// asks of the command line. Each applies the profile rules to the current record of the store,
// writes the store once and tells the caller what changed, which parts of a view of the record
// to draw again and whether the profile is to be sent to the keyboard now. Sending is the
// caller's (the window's and the command's device jobs).
//
// Values are plain: light row 0..18, steps 1..4, colour number 0..6, game preset row 0..3, key
// number, colours 0x00BBGGRR as the record holds them.

#include "core/profile/EditHistory.h"
#include "core/profile/EditRefusal.h"
#include "core/profile/KeyFunctionResult.h"
#include "core/profile/ProfileConfig.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx {

class ProfileStore;

/// Parts of a view of the current record; ProfileEdit::redraw names those an edit changed.
enum ProfilePart : unsigned {
    kNoPart = 0,
    kLightModeRow = 1U << 0,  ///< the light mode chosen
    kLightControls = 1U << 1, ///< brightness, speed and light colour, and whether the mode has them
    kGameControls = 1U << 2,  ///< game mode on or off, the key colour and the background colour
    kGamePresetRow = 1U << 3, ///< the game preset chosen
    kKeyMarks = 1U << 4,      ///< the keys drawn marked (normal view) or coloured (game view)
    kAllParts = (1U << 5) - 1,
};

/// What one edit did.
struct ProfileEdit {
    /// False: a value outside its range, or an edit the profile does not take now (a speed for a
    /// light mode without one, a game colour while game mode is off). Nothing changed or written;
    /// `refusal` says why.
    bool accepted = false;
    EditRefusal refusal = EditRefusal::None;
    bool changed = false;      ///< the current record's bytes differ from before
    bool written = false;      ///< the store file now holds the record (false also when its write failed)
    unsigned redraw = kNoPart; ///< ProfilePart bits
    bool upload = false;       ///< the profile is to reach the keyboard now, not with the next apply
    /// Another program kept the store locked for the whole wait: nothing changed (accepted is false,
    /// refusal Busy).
    bool busy = false;
};

class ProfileEditor {
public:
    explicit ProfileEditor(ProfileStore& store) : m_store(store) {}

    ProfileStore& store() { return m_store; }
    const ProfileConfig& current() const;

    /// Makes profile 1..3 current. Nothing is written or sent; every part shows the new record.
    ProfileEdit selectProfile(int profile);

    /// Light mode row 0..18: game mode off, the row's mode, speed, brightness and colour number
    /// (ProfileStore::applyLightMode). Sent at once.
    ProfileEdit selectLightRow(int row);
    /// Brightness step 1..4. Sent at once.
    ProfileEdit setBrightness(int step);
    /// Speed step 1..4, for a light mode that has a speed. Sent at once.
    ProfileEdit setSpeed(int step);
    /// Colour number 0..6, for a light mode that takes a colour; the light colour becomes that
    /// number's colour. Sent at once.
    ProfileEdit setColourPreset(int colourNumber);

    /// Game mode on or off (ProfileStore::setGameMode: on without any game colour, the preset the
    /// list shows is applied). Reaches the keyboard with the next apply.
    ProfileEdit setGameMode(bool on);
    /// Game preset row 0..3: every game colour cleared, then the preset's. Sent at once.
    ProfileEdit selectGamePreset(int row);

    /// True while game mode is on: only then do the game colours below take a change, and a
    /// click on a key colours it instead of choosing its function.
    bool takesGameColours() const;
    /// The colour that paintKey gives a key. Game mode only.
    ProfileEdit setGameKeyColour(std::uint32_t colour);
    /// Key 0..97 in the game key colour. Game mode only.
    ProfileEdit paintKey(int key);
    /// Key 0..97 in `colour`. Game mode only.
    ProfileEdit setKeyColour(int key, std::uint32_t colour);
    /// Keys 0..97 in the game key colour, as one edit (a stroke, a selection). Game mode only.
    ProfileEdit paintKeys(const std::vector<int>& keys);
    /// Every key in `colour`, kept as the background colour. Game mode only.
    ProfileEdit setAllKeysColour(std::uint32_t colour);

    /// The key-function dialog's result as key 0..124's function (ProfileStore::applyKeyFunction).
    /// Reaches the keyboard with the next apply.
    ProfileEdit assignKey(int key, const KeyFunctionResult& result);
    /// Key 0..124 back to its own function, its macro slot freed when no other key plays it.
    ProfileEdit releaseKey(int key);

    /// The current profile becomes `record` (a profile read from a file): keys, macro slots,
    /// lighting and game colours; the reserved bytes stay the current record's. Sent at once.
    ProfileEdit replaceProfile(const ProfileConfig& record);

    /// The current profile back to the factory defaults (ProfileStore::resetProfile). The keyboard
    /// is reset by its own command; nothing is sent here.
    ProfileEdit restoreDefaults();

    /// The current profile's history of the edits above.
    const EditHistory& history() const;
    /// Takes back the current profile's last edit (makes again the last one taken back): the
    /// record as it was is written, and sent at once when the edit was. Refused
    /// (ChangedElsewhere), and that profile's history dropped, when the stored record is no
    /// longer what the edit left; not accepted, with no refusal, when there is nothing to undo.
    ProfileEdit undo();
    ProfileEdit redo();
    /// Drops the history of every profile whose stored record another program changed since this
    /// editor last wrote it (the window calls this when the store file was replaced). True when
    /// one was dropped.
    bool dropStaleHistories();

private:
    /// Runs `rule` on the current record as the store file holds it now (ProfileStore::change);
    /// when it refuses nothing (EditRefusal::None), the store is written once, and the edit is
    /// described. `rule` may add parts
    /// to `redraw`. When the file held another program's changes, every part is to be drawn again,
    /// whether the rule accepted or not.
    template <typename Rule> ProfileEdit edit(EditKind kind, unsigned redraw, bool upload, Rule rule);
    /// edit() without a history step: the store change and its description.
    template <typename Rule>
    ProfileEdit change(unsigned redraw, bool upload, Rule rule, ProfileConfig* before = nullptr);
    /// undo() (`back`) and redo().
    ProfileEdit travel(bool back);
    EditHistory& currentHistory();
    /// Keys 0..97 in the colour `colourOf` gives for the record as stored, as one edit. Game mode
    /// only.
    template <typename Colour> ProfileEdit colourKeys(const std::vector<int>& keys, Colour colourOf);

    ProfileStore& m_store;
    /// One per record of the store; profiles 1..3 use theirs.
    std::array<EditHistory, 10> m_histories;
};

} // namespace qx
