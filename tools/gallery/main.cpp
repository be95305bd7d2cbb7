// quill_gallery <output folder> [--skin <folder>]
// Renders every skinned control in each of its states into <output folder>, plus overview.png.
// Images missing from the skin folder are replaced by plain stand-ins (listed on stderr).
#include "FallbackSkin.h"
#include "GalleryScenes.h"
#include "GalleryWriter.h"
#include "SkinFolder.h"
#include "TextLookup.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is built; offscreen lets the gallery run
    // without a display, and a value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: quill_gallery <output folder> [--skin <folder>]\n");
        return 2;
    }
    // The library's own skin folder is the default; --skin replaces it only when another argument
    // follows it.
    QString skin = QString::fromStdString(quillLib::skinFolder().string());
    const qsizetype skinArg = args.indexOf(QStringLiteral("--skin"));
    if (skinArg > 0 && skinArg + 1 < args.size()) {
        skin = args.at(skinArg + 1);
    }
    const QDir output(args.at(1));
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    // The object has to live until rendering is over, because its temporary directory holds every
    // image the controls load.
    FallbackSkin folder(skin);
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot create a temporary skin folder\n");
        return 1;
    }
    for (const QString& name : folder.standIns()) {
        std::fprintf(stderr, "stand-in for missing skin image %s\n", qPrintable(name));
    }
    // The skin folder must point at the temporary folder before any scene loads an image.
    quillLib::setSkinFolder(folder.path().toStdString());
    // Exactly one text key is given a fixed text; every other key is returned unchanged.
    quillLib::setTextLookup([](const QString& key) {
        return key == QLatin1String("qx_adv_str35") ? QStringLiteral("请选择 Please select") : key;
    });

    GalleryWriter writer(output);
    renderGallery(writer);
    // The overview is written after every scene has added its pictures, because it is built from
    // all of them at once.
    if (!writer.writeOverview()) {
        std::fprintf(stderr, "cannot write the overview\n");
        return 1;
    }
    std::printf("%d pictures written to %s\n", writer.written(), qPrintable(output.path()));
    return 0;
}
