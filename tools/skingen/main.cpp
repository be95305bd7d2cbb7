// skingen: draws the program's skin images.
//
//   skingen [--skin DIR] [--icon FILE] [--theme-icons DIR]
//
// writes every image the program loads from its skin folder into DIR, with --icon the
// application icon to FILE, with --theme-icons the icon in the hicolor theme's sizes into DIR.
#include "SkinGenerator.h"

#include <QCommandLineParser>
#include <QGuiApplication>

int main(int argc, char* argv[]) {
    // Drawing text needs a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws the QX keyboard configurator's skin images.");
    parser.addHelpOption();
    const QCommandLineOption skinOption("skin", "Write the skin images into <folder>.", "folder");
    const QCommandLineOption iconOption("icon", "Write the application icon to <file>.", "file");
    const QCommandLineOption themeOption("theme-icons", "Write the icon theme's icons into <folder>.",
                                         "folder");
    parser.addOption(skinOption);
    parser.addOption(iconOption);
    parser.addOption(themeOption);
    parser.process(app);
    if (!parser.isSet(skinOption) && !parser.isSet(iconOption) && !parser.isSet(themeOption))
        parser.showHelp(2);

    QTextStream report(stdout);
    bool ok = true;
    if (parser.isSet(skinOption))
        ok = skin::SkinGenerator::writeSkin(parser.value(skinOption), report) && ok;
    if (parser.isSet(iconOption))
        ok = skin::SkinGenerator::writeIcon(parser.value(iconOption), report) && ok;
    if (parser.isSet(themeOption))
        ok = skin::SkinGenerator::writeThemeIcons(parser.value(themeOption), report) && ok;
    return ok ? 0 : 1;
}
