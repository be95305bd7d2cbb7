#pragma once

// The profile changes a script asks for by name — from the command line (qxkb) or over the session
// bus — checked like command-line input and carried out through the profile editor, so both front
// ends take the same words, refuse the same things with the same texts and store the same bytes.

#include "core/profile/EditRefusal.h"
#include "core/profile/ProfileConfig.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

class ProfileEditor;
class ProfileStore;
struct ProfileEdit;

/// What kind of thing kept a request from being carried out. Nothing was changed in any case.
enum class RequestFault {
    None,            ///< carried out
    InvalidArgument, ///< a word or value the request does not take (an unknown key, mode or colour)
    NotInLibrary,    ///< a macro path outside the macro library, or no macro file there
    BadProfileText,  ///< a profile text that cannot be read or whose macros cannot be placed
    Refused,         ///< the profile rules refused the edit; RequestRefusal::edit says why
    WriteFailed,     ///< the profiles (or an imported macro) could not be written
};

/// Why a request was not carried out, in the words qxkb prints (without its "qxkb: " prefix).
struct RequestRefusal {
    RequestFault fault = RequestFault::None;
    EditRefusal edit = EditRefusal::None;
    std::string why;

    explicit operator bool() const { return fault != RequestFault::None; }
};

/// A request's change of the current profile of an editor; refused or carried out whole.
using ProfileRequest = std::function<RequestRefusal(ProfileEditor& editor)>;

/// Longest text a request takes (a profile text, a key word, a path).
inline constexpr std::size_t kRequestTextLimit = 1024 * 1024;

RequestRefusal invalidArgument(std::string why);
/// `what` refused by the profile rules, with the reason's text as the window shows it.
RequestRefusal editRefused(const std::string& what, const ProfileEdit& edit);

/// A profile number 1..3; `value` as given, so a negative or huge number is refused too.
RequestRefusal checkProfileNumber(long long value);
/// A text argument: at most kRequestTextLimit bytes and no NUL.
RequestRefusal checkRequestText(std::string_view name, std::string_view text);

/// The lighting a request asks for: a light mode (row or name) and, when given, speed and
/// brightness steps 1..4 and a colour preset (number or name). Without a mode the profile's stays
/// and only the values given change.
struct LightRequest {
    std::optional<std::string> mode;
    std::optional<int> speed;
    std::optional<int> brightness;
    std::optional<std::string> colour;
};
RequestRefusal changeLight(const LightRequest& request, ProfileEditor& editor);

/// One key (`key` a key name, or "all") in colour RRGGBB / #RRGGBB. Game mode only.
RequestRefusal changeKeyColour(const std::string& key, const std::string& colour, ProfileEditor& editor);

/// A key's function in the words of `qxkb assign`: a key, a combination, media:NAME, macro:PATH
/// (a macro of `library`, given relative to it or in full) or default.
RequestRefusal assignKeyFunction(const std::string& key, const std::string& what,
                                 const std::filesystem::path& library, ProfileEditor& editor);

/// Runs `request` with profile 1..3 current on a scratch copy of `store`'s records, which is
/// never written; `changed` receives the profile's record when nothing was refused.
RequestRefusal changeOnScratch(const ProfileStore& store, int profile, const ProfileRequest& request,
                               ProfileConfig& changed);

/// The folder name an import over the bus puts its macros in: a plain name, no path.
RequestRefusal checkImportFolder(const std::string& name);

} // namespace qx
