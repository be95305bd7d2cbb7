// A small stand-in for the window program, for the harness's own test: "Upload" sends a key table
// to the keyboard through the libtactlink.so beside the executable, then writes the bytes it sent
// to sent.bin and KeySet's result to result.txt in the working folder; "Quit" ends the program
// with 0.

#include "tactlink/tactlink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QWidget>
#include <dlfcn.h>
#include <vector>

namespace {

int32_t uploadKeyTable(const std::vector<uint8_t>& table) {
    const QByteArray path = (QCoreApplication::applicationDirPath() + "/libtactlink.so").toLocal8Bit();
    void* library = dlopen(path.constData(), RTLD_NOW);
    if (library == nullptr) {
        return 0;
    }
    auto init = reinterpret_cast<InitTactlinkFn>(dlsym(library, "InitTactlink"));
    auto keySet = reinterpret_cast<KeySetFn>(dlsym(library, "KeySet"));
    auto release = reinterpret_cast<FreeTactlinkFn>(dlsym(library, "FreeTactlink"));
    int32_t result = 0;
    if (init != nullptr && keySet != nullptr && release != nullptr && init() == kOk) {
        result = keySet(table.data(), static_cast<int32_t>(table.size()));
        release();
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(400, 300);
    QPushButton upload("Upload", &window);
    upload.setGeometry(50, 50, 120, 40);
    QPushButton quit("Quit", &window);
    quit.setGeometry(230, 50, 120, 40);

    QObject::connect(&upload, &QPushButton::clicked, [] {
        std::vector<uint8_t> table(32);
        for (size_t i = 0; i < table.size(); ++i) {
            table[i] = static_cast<uint8_t>(0x10 + 3 * i);
        }
        const int32_t result = uploadKeyTable(table);
        QFile sent("sent.bin");
        if (sent.open(QIODevice::WriteOnly)) {
            sent.write(reinterpret_cast<const char*>(table.data()), static_cast<qint64>(table.size()));
        }
        QFile done("result.txt");
        if (done.open(QIODevice::WriteOnly)) {
            done.write(QByteArray::number(result) + '\n');
        }
    });
    QObject::connect(&quit, &QPushButton::clicked, &app, &QApplication::quit);
    window.show();
    return QApplication::exec();
}
