// The shell completion scripts of qxkb, run in bash and in zsh against the built qxkb: what they
// offer for a few half-typed command lines.

#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

/// A shell word in single quotes.
std::string quoted(const std::string& word) {
    std::string text = "'";
    for (const char c : word) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

/// Runs `script` in `shell` and gives its standard output as lines.
std::vector<std::string> run(const std::string& shell, const std::string& script) {
    const std::string command = shell + " -c " + quoted(script);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<std::string> lines;
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << shell;
        return lines;
    }
    std::array<char, 4096> buffer{};
    std::string text;
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        text += buffer.data();
    }
    EXPECT_EQ(::pclose(pipe), 0) << shell << ": " << script;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

/// What bash's completion function leaves in COMPREPLY for `words`, the last one being completed.
std::vector<std::string> bashOffers(const std::vector<std::string>& words) {
    std::string array = quoted(QX_QXKB_PROGRAM);
    for (const std::string& word : words) {
        array += " " + quoted(word);
    }
    return run("bash", "source " + quoted(QX_COMPLETION_DIR "/qxkb.bash") + "; COMP_WORDS=(" + array +
                           "); COMP_CWORD=" + std::to_string(words.size()) +
                           "; _qxkb; printf '%s\\n' \"${COMPREPLY[@]}\"");
}

/// What zsh's completion function hands to compadd (or "FILES" for _files) for `words`.
std::vector<std::string> zshOffers(const std::vector<std::string>& words) {
    std::string array = quoted(QX_QXKB_PROGRAM);
    for (const std::string& word : words) {
        array += " " + quoted(word);
    }
    // Outside a completion widget compadd and _files do not exist: stand-ins print what they get.
    const std::string standIns =
        "compadd() { while [[ $1 == -* && $1 != -- ]]; do [[ $1 == -S ]] && shift; shift; "
        "done; [[ $1 == -- ]] && shift; (( $# )) && print -l -- \"$@\"; return 0 }; "
        "_files() { print FILES }; ";
    return run("zsh", "emulate zsh; " + standIns + "words=(" + array +
                          "); CURRENT=" + std::to_string(words.size() + 1) + "; source " +
                          quoted(QX_COMPLETION_DIR "/_qxkb") +
                          "; exit 0"); // a completion without candidates returns 1
}

TEST(QxkbCompletion, BothShellsOfferTheWordsQxkbTakes) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {{"li"}, {"light", "list"}},
        {{"light", "br"}, {"breathing"}},
        {{"light", "breathing", "--sp"}, {"--speed"}},
        {{"light", "snake", "--colour", "c"}, {"cyan"}},
        {{"game", ""}, {"on", "off"}},
        {{"game", "on", "--preset", "m"}, {"moba"}},
        {{"key-colour", "Es"}, {"Esc"}},
        {{"assign", "F5", "media:vol"}, {"media:volume-up", "media:volume-down"}},
        {{"assign", "F5", "mac"}, {"macro:"}},
        {{"export", "--profile", ""}, {"1", "2", "3"}},
        {{"list", "modes", "--lang"}, {"--language"}},
        {{"list", "media", "--language", "zh"}, {"zh-CHS", "zh-TW"}},
        {{"import", ""}, {"FILES"}},
        {{"frobnicate", ""}, {}},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& word : c.words) {
            what += word + " ";
        }
        std::vector<std::string> bash = bashOffers(c.words);
        std::vector<std::string> zsh = zshOffers(c.words);
        if (c.offered == std::vector<std::string>{"FILES"}) {
            EXPECT_EQ(zsh, c.offered) << what;
            continue; // bash lists the folder's files itself
        }
        std::erase(bash, "");
        std::erase(zsh, "");
        std::sort(bash.begin(), bash.end());
        std::sort(zsh.begin(), zsh.end());
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(bash, expected) << "bash: " << what;
        EXPECT_EQ(zsh, expected) << "zsh: " << what;
    }
}

} // namespace
