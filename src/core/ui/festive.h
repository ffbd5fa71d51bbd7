#pragma once
// The drawn pieces of celebratory dialogs: a four-pointed star, a sunburst
// of rays, the gift, the prize ticket, the animated header of the reward
// dialog with its confetti, and the sheen of the shining button. The
// reward dialog's intro curves live here too, so its resting state can be
// checked.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QPainter;

namespace qel {

// A four-pointed sparkle: long points up, right, down and left at `radius`,
// inner corners on the diagonals at 0.28 radius.
QPainterPath starPath(QPointF centre, qreal radius);
void drawStar(QPainter* painter, QPointF centre, qreal radius, const QBrush& brush);

// `count` rays around `centre`, each spanning half its step, turned by
// `turn` steps (a whole step looks the same as none).
QPainterPath raysPath(QPointF centre, qreal radius, qreal turn, int count = 12);
void drawRays(QPainter* painter, QPointF centre, qreal radius, qreal turn, qreal alpha = 0.13, int count = 12);

// The gift picture in any size.
void paintGift(QPainter* painter, QSizeF size);

// One piece of confetti of the reward header.
struct ConfettiPiece {
    qreal x = 0;      // 0..1 of the width
    qreal phase = 0;  // 0..1
    int speed = 1;    // falls per loop cycle
    qreal size = 4;   // 4..8 px
    int spin = 1;     // turns per cycle: -2, -1, 1 or 2
    qreal sway = 4;   // 4..12 px
    QColor color;
    bool disc = false;
};
// The 26 pieces, the same on every run.
const QList<ConfettiPiece>& confettiPieces();

// The shining button's band: its shift in button widths at sheen value v,
// none while it rests out of sight (v = 0 and from 40 % of the cycle on).
std::optional<qreal> shineShift(qreal v);

// The reward dialog's intro at progress p (0..1 over 1100 ms): the gift
// pops in, overshoots and settles; it wobbles to rest after 440 ms; the
// ticket fades in and rises between 330 and 880 ms.
qreal rewardGiftScale(qreal p);
qreal rewardGiftTilt(qreal p);  // radians
qreal rewardTicketIn(qreal p);  // 0 hidden and lowered .. 1 in place

class GiftPicture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit GiftPicture(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

// The prize ticket's dashed, notched outline and its amber tint.
class TicketShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
public:
    explicit TicketShape(QQuickItem* parent = nullptr);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    void paint(QPainter* painter) override;

    static QPainterPath outline(QSizeF size);

signals:
    void darkChanged();

private:
    bool m_dark = false;
};

// The reward dialog's header: the gradient, turning rays, the amber glow,
// falling confetti and twinkling stars at loop value t. Its top corners
// follow the card's.
class RewardHeaderPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY topRadiusChanged)
public:
    explicit RewardHeaderPainter(QQuickItem* parent = nullptr);
    qreal t() const { return m_t; }
    void setT(qreal t);
    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal r);
    void paint(QPainter* painter) override;

signals:
    void tChanged();
    void topRadiusChanged();

private:
    qreal m_t = 0;
    qreal m_topRadius = 0;
};

// The light band that crosses a shining button, clipped to its stadium.
class ShineSheen : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit ShineSheen(QQuickItem* parent = nullptr);
    qreal value() const { return m_value; }
    void setValue(qreal v);
    void paint(QPainter* painter) override;

signals:
    void valueChanged();

private:
    qreal m_value = 0;
};

}  // namespace qel
