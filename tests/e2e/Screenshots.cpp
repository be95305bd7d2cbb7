// `make screenshots`: the real program on a private Xvfb at the screens people have, in English and
// Chinese, and at 1366 × 768 in every other language, driven as a user would into each of its windows; every
// picture is read from the server's framebuffer (what the screen shows, dialogs and drop-down lists included)
// and written to the folder given as the first argument (default ./screenshots), with index.html showing them
// side by side: one row per picture, one column per screen and language.
//
// Each picture is a scene of its own run of the program, so a scene that fails leaves the others.
// Names: <screen>_<language>_<picture>.png (the program's top window, cut out of the screen) and
// <screen>_<language>_<picture>-screen.png (the whole screen).

#include "MainWindowFlow.h"
#include "TempFolder.h"
#include "core/keyboard/KeyTable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <linux/input-event-codes.h>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace qx::e2e {
namespace {

using namespace std::chrono_literals;

struct ScreenCase {
    const char* name;
    int width;
    int height;
    const char* scaleFactor; ///< QT_SCALE_FACTOR, or nullptr
};

const ScreenCase kScreens[] = {
    {"1366x768", 1366, 768, nullptr},
    {"1920x1080", 1920, 1080, nullptr},
    {"2560x1440", 2560, 1440, nullptr},
    {"3840x2160-scale2", 3840, 2160, "2"},
};

struct LanguageCase {
    const char* name;
    const char* locale; ///< the program takes its first language from the locale
};

// The first kEveryScreenLanguages are shown at every screen, the others at the first screen only.
const LanguageCase kLanguages[] = {
    {"en", "C.UTF-8"},     {"zh", "zh_CN.UTF-8"},    {"de", "de_DE.UTF-8"}, {"fr", "fr_FR.UTF-8"},
    {"es", "es_ES.UTF-8"}, {"pt-BR", "pt_BR.UTF-8"}, {"ru", "ru_RU.UTF-8"}, {"ja", "ja_JP.UTF-8"},
    {"ko", "ko_KR.UTF-8"}, {"zh-TW", "zh_TW.UTF-8"},
};
constexpr std::size_t kEveryScreenLanguages = 2;

/// The screen and language of each column of the gallery, as indexes of the tables above.
std::vector<std::tuple<int, int>> columns() {
    std::vector<std::tuple<int, int>> pairs;
    for (std::size_t screen = 0; screen < std::size(kScreens); ++screen) {
        for (std::size_t language = 0; language < std::size(kLanguages); ++language) {
            if (screen == 0 || language < kEveryScreenLanguages) {
                pairs.emplace_back(static_cast<int>(screen), static_cast<int>(language));
            }
        }
    }
    return pairs;
}

constexpr ControlRect kLightModeList{28, 325, 248, 32};
constexpr ControlRect kGameModeBox{30, 486, 100, 18};
constexpr ControlRect kGameKeyColour{103, 545, 30, 20};
constexpr ControlRect kFactoryReset{30, 575, 245, 30};
constexpr ControlRect kKeyboardPicture{315, 150, 640, 273};
constexpr int kKeyFunctionDesignWidth = 724;
constexpr int kKeyFunctionDesignHeight = 446;
constexpr ControlRect kKindButtons[] = {{20, 93, 200, 36}, {20, 179, 200, 36}, {20, 265, 200, 36}};
const char* const kKindNames[] = {"key-function-combination", "key-function-macro",
                                  "key-function-multimedia"};

QString outputFolder() {
    return qEnvironmentVariable("QX_SCREENSHOTS", QStringLiteral("screenshots"));
}

/// The screen as the server holds it, from its framebuffer file (X window dump format: a header
/// of big-endian 32-bit fields, the window name, the colour map, then the rows of pixels).
QImage readFramebuffer(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = in.readAll();
    const auto field = [&](int index) {
        return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + 4 * index);
    };
    constexpr int kHeaderFields = 25;
    if (bytes.size() < 4 * kHeaderFields) {
        return {};
    }
    const quint32 headerSize = field(0);
    const int width = static_cast<int>(field(4));
    const int height = static_cast<int>(field(5));
    const quint32 bitsPerPixel = field(11);
    const quint32 bytesPerLine = field(12);
    const quint32 colours = field(19);
    const qsizetype pixels = static_cast<qsizetype>(headerSize + 12 * colours);
    if (bitsPerPixel != 32 || pixels + static_cast<qsizetype>(bytesPerLine) * height > bytes.size()) {
        return {};
    }
    // 24-bit TrueColor in 32-bit units, least significant byte first: 0x00RRGGBB as RGB32 holds it.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.scanLine(y), bytes.constData() + pixels + static_cast<qsizetype>(bytesPerLine) * y,
                    static_cast<std::size_t>(width) * 4);
    }
    return image;
}

class Screenshots : public ProgramOnX, public testing::WithParamInterface<std::tuple<int, int>> {
protected:
    const ScreenCase& screenCase() const { return kScreens[std::get<0>(GetParam())]; }
    const LanguageCase& language() const { return kLanguages[std::get<1>(GetParam())]; }

    Screen screen() const override { return {screenCase().width, screenCase().height, m_framebuffer.path()}; }

    std::map<std::string, std::string> environment() const {
        std::map<std::string, std::string> env{{"LANG", language().locale}};
        if (screenCase().scaleFactor != nullptr) {
            env["QT_SCALE_FACTOR"] = screenCase().scaleFactor;
        }
        return env;
    }

    void start() { ASSERT_NO_FATAL_FAILURE(launch(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER, environment())); }

    ControlRect onMain(const ControlRect& design) {
        return scaledToWindow(design, kMainDesignWidth, kMainDesignHeight, window());
    }

    /// Writes what the screen shows now as `picture`: the program's top window and the screen.
    void shoot(const std::string& picture, const QImage& screen = {}) {
        const QImage shown = screen.isNull() ? readFramebuffer(server().framebufferFile()) : screen;
        ASSERT_FALSE(shown.isNull()) << "no framebuffer picture at " << server().framebufferFile();
        const QString name =
            QStringLiteral("%1/%2_%3_%4")
                .arg(outputFolder(), screenCase().name, language().name, QString::fromStdString(picture));
        const std::vector<TopLevelWindow> shownWindows = windows();
        ASSERT_FALSE(shownWindows.empty()) << "the program shows no window for " << picture;
        const TopLevelWindow& top = shownWindows.back();
        const QRect cut = QRect(top.x, top.y, top.width, top.height).intersected(shown.rect());
        EXPECT_TRUE(shown.copy(cut).save(name + QStringLiteral(".png")));
        EXPECT_TRUE(shown.save(name + QStringLiteral("-screen.png")));
    }

    /// The picture once the windows have settled (animations keep running: a bounded wait).
    void shootSettled(const std::string& picture) {
        waitForSettled(windows().back(), 2s);
        shoot(picture);
    }

    TopLevelWindow open(const TopLevelWindow& from, const ControlRect& control, const char* what) {
        const auto dialog = clickForWindow(from, control, 10s);
        if (!dialog) {
            ADD_FAILURE() << what << " did not open";
            return {};
        }
        // A dialog that fills itself after it was first painted (the macro editor reads the
        // library) is given a moment before the server's picture is taken.
        std::this_thread::sleep_for(500ms);
        waitForSettled(*dialog, 2s);
        return *dialog;
    }

private:
    const qx::test::TempFolder m_framebuffer{"qxscreen"};
};

TEST_P(Screenshots, MainWindowAndLightModeList) {
    ASSERT_NO_FATAL_FAILURE(start());
    shootSettled("main-normal");
    clickCentre(window(), onMain(kLightModeList));
    // The list's rows open in a window of their own.
    waitUntil(5s, [&] { return windows().size() > 1; });
    std::this_thread::sleep_for(300ms);
    shoot("light-mode-list");
}

TEST_P(Screenshots, GameViewAndColourBoard) {
    ASSERT_NO_FATAL_FAILURE(start());
    clickBox(window(), onMain(kGameModeBox));
    std::this_thread::sleep_for(300ms);
    shootSettled("main-game");
    ASSERT_NE(open(window(), onMain(kGameKeyColour), "the colour board").id, 0u);
    shoot("colour-board");
}

TEST_P(Screenshots, ProgressWithItsResult) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(clickUntilADialogShows(onMain(kApplyButton), 15s)) << "Apply showed no progress dialog";
    // The result stays on show for a moment before the dialog closes: the last picture with it.
    QImage last;
    waitUntil(
        15s,
        [&] {
            const QImage now = readFramebuffer(server().framebufferFile());
            if (windows().size() < 2) {
                return true;
            }
            last = now;
            return false;
        },
        30ms);
    ASSERT_FALSE(last.isNull());
    // The top window is gone by now; the picture is the whole screen's.
    EXPECT_TRUE(last.save(QStringLiteral("%1/%2_%3_progress-result-screen.png")
                              .arg(outputFolder(), screenCase().name, language().name)));
}

TEST_P(Screenshots, KeyFunctionDialogInEachKind) {
    ASSERT_NO_FATAL_FAILURE(start());
    const auto& keys = keyTable();
    const auto key =
        std::find_if(keys.begin(), keys.end(), [](const KeyEntry& k) { return k.nameView() == "A"; });
    ASSERT_NE(key, keys.end());
    const ControlRect onKey{kKeyboardPicture.x + key->rect.left, kKeyboardPicture.y + key->rect.top,
                            key->rect.right - key->rect.left, key->rect.bottom - key->rect.top};
    const TopLevelWindow dialog = open(window(), onMain(onKey), "the key-function dialog");
    ASSERT_NE(dialog.id, 0u);
    for (std::size_t kind = 0; kind < std::size(kKindButtons); ++kind) {
        clickCentre(dialog, scaledToWindow(kKindButtons[kind], kKeyFunctionDesignWidth,
                                           kKeyFunctionDesignHeight, dialog));
        std::this_thread::sleep_for(300ms);
        waitForSettled(dialog, 2s);
        shoot(kKindNames[kind]);
    }
}

TEST_P(Screenshots, InputBoxAndMacroEditorRecording) {
    ASSERT_NO_FATAL_FAILURE(start());
    const TopLevelWindow editor = open(window(), onMain(kMacroEditorButton), "the macro editor");
    ASSERT_NE(editor.id, 0u);
    shoot("macro-editor");
    const TopLevelWindow box = open(
        editor, scaledToWindow(kNewMacro, kEditorDesignWidth, kEditorDesignHeight, editor), "the input box");
    ASSERT_NE(box.id, 0u);
    typeKeys({KEY_R, KEY_E, KEY_C});
    std::this_thread::sleep_for(300ms);
    shoot("input-box");
    clickCentre(box, scaledToWindow(kInputBoxOk, kInputBoxDesignWidth, kInputBoxDesignHeight, box));
    // The editor selects the new macro a moment after making it; recording needs the selection.
    std::this_thread::sleep_for(800ms);
    clickCentre(editor, scaledToWindow(kRecord, kEditorDesignWidth, kEditorDesignHeight, editor));
    ASSERT_TRUE(waitForKeyboardGrab(true, 10s)) << "the record button started no recording";
    typeKeys({KEY_Q, KEY_X});
    std::this_thread::sleep_for(300ms);
    shoot("macro-editor-recording");
    clickCentre(editor, scaledToWindow(kRecord, kEditorDesignWidth, kEditorDesignHeight, editor));
    waitForKeyboardGrab(false, 10s);
}

TEST_P(Screenshots, MessageBoxes) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NE(open(window(), onMain(kFactoryReset), "the factory-reset question").id, 0u);
    shoot("message-box-question");
}

TEST_P(Screenshots, StartUpNoticeWithoutTheLibrary) {
    // The program's copy of the device library is taken away after the sandbox was made: the
    // start-up check fails and says so in a message box of its own.
    std::string error;
    ASSERT_TRUE(sandbox().install(QX_MAIN_PROGRAM, QX_PROGRAM_FOLDER, &error)) << error;
    std::filesystem::remove(sandbox().folder() / "libtactlink.so");
    ASSERT_TRUE(sandbox().start(server().display(), &error, environment(), ProgramSandbox::Keyboard::None))
        << error;
    ASSERT_TRUE(waitUntil(20s, [&] { return !windows().empty(); })) << "no message box";
    std::this_thread::sleep_for(500ms);
    waitForSettled(windows().back(), 2s);
    shoot("message-box-no-library");
}

std::string caseName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    std::string name =
        std::string(kScreens[std::get<0>(info.param)].name) + "_" + kLanguages[std::get<1>(info.param)].name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, Screenshots, testing::ValuesIn(columns()), caseName);

/// index.html: one row per picture, one column per screen and language; each cell shows the
/// window and links the whole screen.
bool writeIndex(const QDir& folder) {
    std::set<QString> pictures;
    for (const QString& file : folder.entryList({QStringLiteral("*-screen.png")}, QDir::Files)) {
        const QStringList parts = file.chopped(int(sizeof("-screen.png")) - 1).split(QLatin1Char('_'));
        if (parts.size() == 3) {
            pictures.insert(parts[2]);
        }
    }
    QFile out(folder.filePath(QStringLiteral("index.html")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>QXKeyboardDriver screenshots</title>\n"
        "<style>body{background:#222;color:#ddd;font-family:sans-serif}td{vertical-align:top;padding:4px}"
        "img{width:360px;border:1px solid #555}</style></head><body>\n<table>\n<tr><th></th>");
    for (const auto& [screen, language] : columns()) {
        html += QStringLiteral("<th>%1 %2</th>").arg(kScreens[screen].name, kLanguages[language].name);
    }
    html += QStringLiteral("</tr>\n");
    for (const QString& picture : pictures) {
        html += QStringLiteral("<tr><th>%1</th>").arg(picture);
        for (const auto& [screen, language] : columns()) {
            const QString base =
                QStringLiteral("%1_%2_%3").arg(kScreens[screen].name, kLanguages[language].name, picture);
            const QString shown = folder.exists(base + QStringLiteral(".png"))
                                      ? base + QStringLiteral(".png")
                                      : base + QStringLiteral("-screen.png");
            html += folder.exists(shown)
                        ? QStringLiteral("<td><a href=\"%1-screen.png\"><img src=\"%2\"></a></td>")
                              .arg(base, shown)
                        : QStringLiteral("<td>missing</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    return out.write(html.toUtf8()) > 0;
}

} // namespace
} // namespace qx::e2e

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        qputenv("QX_SCREENSHOTS", argv[1]);
    }
    const QDir folder(qx::e2e::outputFolder());
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    if (!qx::e2e::writeIndex(folder)) {
        std::fprintf(stderr, "cannot write %s/index.html\n", qPrintable(folder.path()));
        return 1;
    }
    std::printf("pictures and index.html in %s\n", qPrintable(folder.absolutePath()));
    return result;
}
