# bash completion for qxkb. The words come from qxkb itself (`qxkb __complete INDEX WORDS...`), so
# commands, options, light modes, presets, media functions and key names are always those of the
# qxkb being completed.

_qxkb() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local IFS=$'\n'
    local -a candidates
    candidates=($("${COMP_WORDS[0]}" __complete "$COMP_CWORD" "${COMP_WORDS[@]}" 2>/dev/null))
    if [[ ${#candidates[@]} -eq 1 && ${candidates[0]} == '!files' ]]; then
        candidates=($(compgen -f -- "$cur"))
        compopt -o filenames 2>/dev/null
    fi
    COMPREPLY=("${candidates[@]}")
    # "macro:" and "media:" go on with the name; no space after them.
    if [[ ${#candidates[@]} -eq 1 && ${candidates[0]} == *: ]]; then
        compopt -o nospace 2>/dev/null
    fi
}

complete -F _qxkb qxkb
