#pragma once
// A picture cropped to a circle with a smooth edge: round flags, avatars.
// Fills the circle (the middle of the picture, as PreserveAspectCrop). A
// picture is decoded and drawn once per size, and every item showing it in
// a window draws that one texture: a long list of flags holds a picture per
// country, not one per row. A disc colour under the picture and a ring over
// its rim are drawn into the same picture, so a framed round picture is one
// textured square in the scene, which a list's rows batch together, drawn
// the way the kit's other shared pictures are (no shader program of its own).
//   CircleImage { width: 34; height: 34; source: Assets.flagSource(code) }
//   CircleImage { ...; discColor: Theme.surface; ringColor: Theme.border; ringWidth: 1 }

#include "core/ui/shared_picture.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qel {

class CircleImage : public SharedPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // False when the source is empty or could not be read.
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged)
    // Under the picture (it shows at the smoothed rim); none when transparent.
    Q_PROPERTY(QColor discColor READ discColor WRITE setDiscColor NOTIFY frameChanged)
    // A ring inside the rim over the picture; none when ringWidth is 0.
    Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor NOTIFY frameChanged)
    Q_PROPERTY(qreal ringWidth READ ringWidth WRITE setRingWidth NOTIFY frameChanged)
public:
    explicit CircleImage(QQuickItem* parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    bool ready() const { return m_ready; }
    QColor discColor() const { return m_discColor; }
    void setDiscColor(const QColor& color);
    QColor ringColor() const { return m_ringColor; }
    void setRingColor(const QColor& color);
    qreal ringWidth() const { return m_ringWidth; }
    void setRingWidth(qreal width);

signals:
    void sourceChanged();
    void frameChanged();

protected:
    QString pictureKey() const override;
    void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const override;

private:
    // The picture cropped into the circle at pixels, framed: drawn once per
    // look and size and kept, so a texture made again draws no SVG again.
    QImage circle(QSize pixels, qreal dpr) const;

    template <typename T>
    void setFrame(T& field, const T& value);

    QUrl m_source;
    QString m_path;
    bool m_ready = false;
    QColor m_discColor = Qt::transparent;
    QColor m_ringColor = Qt::transparent;
    qreal m_ringWidth = 0;
};

}  // namespace qel
