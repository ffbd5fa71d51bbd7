#pragma once
// A picture cropped to a circle with a smooth edge: round flags, avatars.
// Fills the circle (the middle of the picture, as PreserveAspectCrop). A
// picture is decoded and drawn once per size, and every item showing it in
// a window draws that one texture: a long list of flags holds a picture per
// country, not one per row.
//   CircleImage { width: 34; height: 34; source: Assets.flagSource(code) }

#include <QImage>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qel {

class CircleImage : public QQuickItem {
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

signals:
    void sourceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;

private:
    // The picture cropped into the circle at pixels, drawn once per file
    // and size and shared by every item showing it.
    QImage render(QSize pixels) const;

    QUrl m_source;
    QString m_path;
    bool m_ready = false;
};

}  // namespace qel
