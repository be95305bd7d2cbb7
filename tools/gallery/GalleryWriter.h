#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QString>

/// Saves the gallery's pictures as <control>_<state>.png and, at the end, one overview sheet with a
/// row per control.
class GalleryWriter {
public:
    explicit GalleryWriter(const QDir& folder);

    bool add(const QString& control, const QString& state, const QImage& image);
    bool writeOverview() const;
    int written() const { return static_cast<int>(m_shots.size()); }

private:
    struct Shot {
        QString control;
        QString state;
        QImage image;
    };
    QDir m_folder;
    QList<Shot> m_shots;
};
