#pragma once

#include "CSkinImage.h"
#include "CWidgetBase.h"
#include "ScaledSkinImage.h"

#include <QLabel>

namespace quillLib {

/// Self-drawn static text: the dialog's background (or the fill colour), an optional skin image and
/// an optional resource image stretched over it, then the text on one line, aligned by textAlignment().
/// A skin image drawn much larger than its design size comes from the skin's double-size copy.
class CQuillText : public QLabel, public CWidgetBase {
    Q_OBJECT
public:
    explicit CQuillText(QWidget* parent = nullptr, int id = 0);

    bool loadSkinImage(const QString& name);
    /// Loads an image built into the program (a Qt resource path such as ":/png/136").
    bool loadResourceImage(const QString& resourcePath);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScaledSkinImage m_skin;
    CSkinImage m_resource;
};

} // namespace quillLib
