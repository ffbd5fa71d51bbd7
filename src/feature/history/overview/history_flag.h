#pragma once
// A record's country flag, drawn from the flag picture at twice its size
// and shared by every record of that country in the window. Nothing is
// drawn for a code without a flag.
//   HistoryFlag { width: 22; height: 22; iso: "DE" }

#include "core/ui/shared_picture.h"

#include <QtQml/qqmlregistration.h>

namespace qel {

class HistoryFlag : public SharedPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString iso READ iso WRITE setIso NOTIFY isoChanged)
public:
    using SharedPicture::SharedPicture;

    QString iso() const { return m_iso; }
    void setIso(const QString& iso);

signals:
    void isoChanged();

protected:
    QString pictureKey() const override;
    void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const override;
    QRectF pictureBox() const override;
    qreal pictureScale() const override { return 2; }

private:
    QString m_iso;
    // The flag's file, empty when there is none.
    QString m_file;
    // Its width and height in any unit.
    QSizeF m_proportions;
};

}  // namespace qel
