#pragma once
// One layer of the launch orb drawn in C++: the rocket alone (the brand
// mark), the disc's inside (sky and rocket, clipped to the circle) or the
// igniting arc. The rocket and the disc repaint only when their phase or
// time changes; the arc never repaints (QML turns it), so a still scene
// does no work per frame. Each is a picture of the kit's one kind of
// texture: no copy of it stays in memory, and the orb asks a software
// renderer for no program of its own.

#include "core/ui/shared_picture.h"
#include "feature/home/rocket_phase.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace qel {

class RocketPainting : public SharedPicture {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    // "idle", "igniting" or "orbit".
    Q_PROPERTY(QString phase READ phaseName WRITE setPhaseName NOTIFY phaseChanged)
    // Scene time in seconds.
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY timeChanged)
    // Room around the drawn box.
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY marginChanged)
public:
    enum class Kind { Rocket, Disc, Arc };
    Q_ENUM(Kind)

    explicit RocketPainting(QQuickItem* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QString phaseName() const { return enumName(m_phase); }
    void setPhaseName(const QString& name);
    RocketPhase phase() const { return m_phase; }
    double time() const { return m_time; }
    void setTime(double seconds);
    double margin() const { return m_margin; }
    void setMargin(double margin);

    // How many times this layer was painted (tests check that still scenes stay still).
    int paintCount() const { return m_paints; }

    // Paints the layer at the item's size in item units.
    void paint(QPainter* painter) const;

signals:
    void kindChanged();
    void phaseChanged();
    void timeChanged();
    void marginChanged();

protected:
    QString pictureKey() const override;
    void paintPicture(QPainter* painter, QSize pixels, qreal pixelRatio) const override;
    // Whole pixels from the item's corner: the orb's disc is a fraction of
    // its size, and a picture stretched to that fraction blurs its edges.
    QRectF pictureBox() const override { return boundingRect().toAlignedRect(); }

private:
    bool followsTime() const { return m_kind == Kind::Rocket || m_kind == Kind::Disc; }

    Kind m_kind = Kind::Rocket;
    RocketPhase m_phase = RocketPhase::idle;
    double m_time = 0;
    double m_margin = 0;
    mutable int m_paints = 0;
};

// The orb's moving values for QML at the scene time: the rings' pulse and
// colour, the arc's and the orbit's turn.
class RocketSceneState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phaseName WRITE setPhaseName NOTIFY changed)
    Q_PROPERTY(double time READ time WRITE setTime NOTIFY changed)
    Q_PROPERTY(double pulse READ pulse NOTIFY changed)
    Q_PROPERTY(QColor ringColour READ ringColour NOTIFY changed)
    // Degrees: one turn every 1.1 s, and every 9 s.
    Q_PROPERTY(double arcTurn READ arcTurn NOTIFY changed)
    Q_PROPERTY(double orbitTurn READ orbitTurn NOTIFY changed)
public:
    using QObject::QObject;
    QString phaseName() const { return enumName(m_phase); }
    void setPhaseName(const QString& name);
    double time() const { return m_time; }
    void setTime(double seconds);
    double pulse() const;
    QColor ringColour() const;
    double arcTurn() const;
    double orbitTurn() const;

signals:
    void changed();

private:
    RocketPhase m_phase = RocketPhase::idle;
    double m_time = 0;
};

}  // namespace qel
