/*
 * Checks the words and numbers a script gives, the same way for the command line and the bus, and
 * then applies them through a ProfileEditor. Each check returns an empty RequestRefusal when the
 * request may go on. It returns the first refusal it meets, as InvalidArgument, NotInLibrary or
 * Refused with the editor's reason. changeOnScratch runs a ProfileRequest on a copy of the store's
 * records. Only when the request is not refused is the chosen profile's record handed back.
 */
#include "core/requests/ProfileRequests.h"

#include "core/macro/MacroFile.h"
#include "core/profile/KeyFunctionResult.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileEditor.h"
#include "core/profile/ProfileNames.h"
#include "core/profile/ProfileStore.h"

namespace qx {

RequestRefusal invalidArgument(std::string why) {
    return {RequestFault::InvalidArgument, EditRefusal::None, std::move(why)};
}

RequestRefusal editRefused(const std::string& what, const ProfileEdit& edit) {
    // The window's reason text may end in a full stop. That stop is dropped so that "what: reason"
    // reads as one clause.
    std::string reason = englishText(refusalTextKey(edit.refusal));
    if (!reason.empty() && reason.back() == '.') {
        reason.pop_back();
    }
    return {RequestFault::Refused, edit.refusal, what + ": " + reason};
}

RequestRefusal checkProfileNumber(long long value) {
    // The check is done on the full long long before any narrowing. So -1 or 2^40 is refused and
    // does not wrap into 1..3.
    if (value < ProfileStore::kFirstProfile || value > ProfileStore::kLastProfile) {
        return invalidArgument("there is no profile " + std::to_string(value) + " (1 to 3)");
    }
    return {};
}

RequestRefusal checkRequestText(std::string_view name, std::string_view text) {
    // Length is checked before the NUL search, so an oversized text is never scanned.
    if (text.size() > kRequestTextLimit) {
        return invalidArgument(std::string(name) + " is longer than " + std::to_string(kRequestTextLimit) +
                               " bytes");
    }
    if (text.find('\0') != std::string_view::npos) {
        return invalidArgument(std::string(name) + " holds a NUL character");
    }
    return {};
}

namespace {

/// The number `name` stands for in a list the commands take (`find`), or the refusal naming the
/// list (`what`: "light mode", `hint`: its range and where its names are listed).
RequestRefusal numberOf(const std::optional<std::string>& name, std::optional<int> (*find)(std::string_view),
                        const char* what, const char* hint, std::optional<int>& number) {
    // A missing name leaves `number` empty and is not a refusal. The request simply does not
    // change that value.
    if (name) {
        number = find(*name);
        if (!number) {
            return invalidArgument(std::string("no ") + what + " is called '" + *name + "' (" + hint + ")");
        }
    }
    return {};
}

} // namespace

RequestRefusal changeLight(const LightRequest& request, ProfileEditor& editor) {
    std::optional<int> row;
    std::optional<int> preset;
    // Both names are resolved before any edit, so an unknown colour name is refused before the
    // light mode is touched.
    if (RequestRefusal refusal = numberOf(request.mode, lightModeFromName, "light mode",
                                          "0 to 18, or a name: qxkb list modes", row)) {
        return refusal;
    }
    if (RequestRefusal refusal = numberOf(request.colour, colourPresetFromName, "colour preset",
                                          "0 to 6, or a name: qxkb list colours", preset)) {
        return refusal;
    }
    // The mode word is used in every refusal text below. It is the requested row, or, when no mode
    // was given, the mode of the light now in effect, read before selectLightRow changes it.
    const std::string mode = lightModeWord(row ? *row : lightInEffect(editor.current().light).row->mode);
    // The mode is selected first, so speed, brightness and colour are then judged against the new
    // mode.
    if (row) {
        if (const ProfileEdit edit = editor.selectLightRow(*row); !edit.accepted) {
            return editRefused("light mode " + mode, edit);
        }
    }
    // The edits stop at the first refusal. Speed is tried before brightness, and brightness before
    // colour.
    if (request.speed) {
        if (const ProfileEdit edit = editor.setSpeed(*request.speed); !edit.accepted) {
            return editRefused("--speed for light mode " + mode, edit);
        }
    }
    if (request.brightness) {
        if (const ProfileEdit edit = editor.setBrightness(*request.brightness); !edit.accepted) {
            return editRefused("--brightness for light mode " + mode, edit);
        }
    }
    if (preset) {
        if (const ProfileEdit edit = editor.setColourPreset(*preset); !edit.accepted) {
            return editRefused("--colour for light mode " + mode, edit);
        }
    }
    return {};
}

RequestRefusal changeKeyColour(const std::string& key, const std::string& colour, ProfileEditor& editor) {
    // The colour is parsed before the key. A bad colour is reported even when the key name is also
    // unknown.
    const auto value = colourFromText(colour);
    if (!value) {
        return invalidArgument("'" + colour + "' is not a colour RRGGBB or #RRGGBB");
    }
    std::string why;
    std::optional<int> number;
    // "all" skips key lookup and leaves `number` empty, which selects setAllKeysColour below.
    if (key != "all") {
        number = keyFromName(key, why);
        if (!number) {
            return invalidArgument(why);
        }
    }
    const ProfileEdit edit = number ? editor.setKeyColour(*number, *value) : editor.setAllKeysColour(*value);
    if (!edit.accepted) {
        // The refusal names the editor's current profile, since the colour was applied there.
        return editRefused("key colour in profile " + std::to_string(editor.store().currentProfile()), edit);
    }
    return {};
}

namespace {

/// A macro path as the key-function dialog gives it: the file in the library, found from a path
/// relative to the library or a full path.
RequestRefusal macroPathInLibrary(const std::filesystem::path& library, std::string& path) {
    // A relative path is read as relative to the library; an absolute one is used as it stands.
    const std::filesystem::path given(path);
    std::string why;
    const auto file = macroFileInLibrary(given.is_absolute() ? given : library / given, library, why);
    if (!file) {
        return {RequestFault::NotInLibrary, EditRefusal::None,
                "macro:" + path + " is not a macro in the library " + library.string() + ": " + why};
    }
    std::error_code ec;
    // The found file is made relative to the library's weakly canonical form and joined back onto
    // `library` as the caller gave it. So the stored path starts with the library path in the
    // caller's spelling. A failure of weakly_canonical is only recorded in `ec` and not checked.
    path = (library / file->lexically_relative(std::filesystem::weakly_canonical(library, ec))).string();
    return {};
}

} // namespace

RequestRefusal assignKeyFunction(const std::string& key, const std::string& what,
                                 const std::filesystem::path& library, ProfileEditor& editor) {
    std::string why;
    const auto number = keyFromName(key, why);
    if (!number) {
        return invalidArgument(why);
    }
    KeyFunctionResult result;
    // keyFunctionFromText fills `why` on failure, and it is quoted after the text given.
    if (!keyFunctionFromText(what, result, why)) {
        return invalidArgument("'" + what + "': " + why);
    }
    if (result.mode == KeyFunctionMode::Macro) {
        // Only macro functions have a path to check. The path in `result` is rewritten in place
        // before assignKey sees it.
        if (RequestRefusal refusal = macroPathInLibrary(library, result.macroPath)) {
            return refusal;
        }
    }
    if (const ProfileEdit edit = editor.assignKey(*number, result); !edit.accepted) {
        return editRefused(what + " for key " + key + " in profile " +
                               std::to_string(editor.store().currentProfile()),
                           edit);
    }
    return {};
}

RequestRefusal changeOnScratch(const ProfileStore& store, int profile, const ProfileRequest& request,
                               ProfileConfig& changed) {
    // The scratch store has an empty path. The editor works on it, and the caller's store is never
    // touched.
    ProfileStore scratch{std::filesystem::path()};
    // Every record is copied, not only `profile`, so the editor sees the same state as it would on
    // the real store.
    for (int record = 0; record < ProfileStore::kRecordCount; ++record) {
        scratch.record(record) = store.record(record);
    }
    ProfileEditor editor(scratch);
    editor.selectProfile(profile);
    // A refusal returns before `changed` is written, so the caller's ProfileConfig keeps its old
    // value.
    if (RequestRefusal refusal = request(editor)) {
        return refusal;
    }
    changed = scratch.record(profile);
    return {};
}

RequestRefusal checkImportFolder(const std::string& name) {
    // The refused names are: empty, "." and "..", any name holding '/' or NUL, and any name over
    // 255 bytes. A name that passes cannot climb out of the folder it is placed in.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || name.size() > 255) {
        return invalidArgument("'" + name + "' is no folder name for the profile's macros");
    }
    return {};
}

} // namespace qx
