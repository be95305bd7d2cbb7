#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// A skin folder for the gallery: every image of the real skin folder, plain stand-ins for the
/// images it lacks, so that each control can be shown with a picture, and the stage background.
class FallbackSkin {
public:
    explicit FallbackSkin(const QString& realSkin);
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    /// Names that were missing and got a stand-in.
    const QStringList& standIns() const { return m_standIns; }

private:
    void ensure(const QString& name, QSize size, const QColor& colour, const QString& mark = {});

    QTemporaryDir m_dir;
    QString m_real;
    QStringList m_standIns;
};
