#pragma once
// A picture cropped to a circle with a smooth edge: round flags, avatars.
// Fills the circle (the middle of the picture, as PreserveAspectCrop), and
// repaints only when its source or size changes; a picture is decoded once
// per size for all items.
//   CircleImage { width: 34; height: 34; source: Assets.flagSource(code) }

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qel {

class CircleImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // False when the source is empty or could not be read.
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged)
public:
    explicit CircleImage(QQuickItem* parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    bool ready() const { return m_ready; }

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();

private:
    // The picture cropped into the circle at pixels, drawn once per file
    // and size and shared by every item showing it.
    QImage render(QSize pixels) const;

    QUrl m_source;
    QString m_path;
    bool m_ready = false;
};

}  // namespace qel
