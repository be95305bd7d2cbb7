#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace skin {

// One file of the skin: its name in the skin folder, what the program uses it for, and either a
// picture (saved as PNG) or the finished bytes of an animated GIF.
struct SkinImage {
    QString name;
    QString purpose;
    QImage image;
    QByteArray gifData;
    QSize gifSize;

    static SkinImage png(const QString& name, const QString& purpose, const QImage& image) {
        return {name, purpose, image, {}, {}};
    }
    static SkinImage gif(const QString& name, const QString& purpose, const QByteArray& data, QSize size) {
        return {name, purpose, {}, data, size};
    }

    QSize size() const { return gifData.isEmpty() ? image.size() : gifSize; }
};

} // namespace skin
