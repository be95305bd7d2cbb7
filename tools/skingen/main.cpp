// skingen: draws the program's skin images.
//
//   skingen --skin DIR [--icon FILE]
//
// writes every image the program loads from its skin folder into DIR and, with --icon, the
// application icon to FILE.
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
    parser.addOption(skinOption);
    parser.addOption(iconOption);
    parser.process(app);
    if (!parser.isSet(skinOption) && !parser.isSet(iconOption))
        parser.showHelp(2);

    QTextStream report(stdout);
    bool ok = true;
    if (parser.isSet(skinOption))
        ok = skin::SkinGenerator::writeSkin(parser.value(skinOption), report) && ok;
    if (parser.isSet(iconOption))
        ok = skin::SkinGenerator::writeIcon(parser.value(iconOption), report) && ok;
    return ok ? 0 : 1;
}
