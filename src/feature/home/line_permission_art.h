#pragma once
// The drawn parts of the line-permission dialog: the pass header (rays, a
// glow and a dashed orbit with two travelling dots, twinkling stars) and
// the invite header (two avatars joined by a dashed arc, a plus badge), the
// dashed line behind the invite steps, and the dialog's intro curves.

#include "core/ui/qel_tone.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qel {

// The intro at progress 0..1 over its second: the hero pops to 1.15, dips
// to 0.95 and settles at 1; the body fades and rises in between 25 % and
// 75 %; the lock swings three times, dying out, in the last 40 %. At 1
// everything rests (hero 1, body in, lock still).
double linePermissionHeroScale(double progress);
double linePermissionContentIn(double progress);
double linePermissionLockAngle(double progress);  // radians

class LinePermissionArt : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    // The 4 s loop's value, 0..1.
    Q_PROPERTY(double loop READ loop WRITE setLoop NOTIFY changed)
    // The step line: how many steps it joins and its colour.
    Q_PROPERTY(int steps READ steps WRITE setSteps NOTIFY changed)
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    // The radius of the top corners of the banner the art lies on; the art
    // stays inside them (0: square).
    Q_PROPERTY(double topRadius READ topRadius WRITE setTopRadius NOTIFY changed)
public:
    enum class Kind { PassHeader, InviteHeader, StepLine };
    Q_ENUM(Kind)

    explicit LinePermissionArt(QQuickItem* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    double loop() const { return m_loop; }
    void setLoop(double loop);
    int steps() const { return m_steps; }
    void setSteps(int steps);
    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    double topRadius() const { return m_topRadius; }
    void setTopRadius(double radius);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    Kind m_kind = Kind::PassHeader;
    double m_loop = 0;
    int m_steps = 3;
    QColor m_colour;
    double m_topRadius = 0;
};

// The colours of the dialog's two forms: the invite form in violet on the
// accent gradient, the upgrade form in its tier's colours.
struct LinePermissionColours {
    QColor accent;
    QColor accentText;
    QelGradient gradient;
    // The main button's label: white on tier 2 and on the invite form.
    QColor primaryText;
};
LinePermissionColours linePermissionColours(bool invite, int tier, bool dark);

class LinePermissionLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool invite MEMBER m_invite NOTIFY changed)
    Q_PROPERTY(int tier MEMBER m_tier NOTIFY changed)
    Q_PROPERTY(bool dark MEMBER m_dark NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY changed)
    Q_PROPERTY(qel::QelGradient gradient READ gradient NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    // The locked line strip's fill: faint white on the dark palette, the accent at 5 % on the light one.
    Q_PROPERTY(QColor stripFill READ stripFill NOTIFY changed)
public:
    using QObject::QObject;
    QColor accent() const { return colours().accent; }
    QColor accentText() const { return colours().accentText; }
    QelGradient gradient() const { return colours().gradient; }
    QColor primaryText() const { return colours().primaryText; }
    QColor stripFill() const;

signals:
    void changed();

private:
    LinePermissionColours colours() const { return linePermissionColours(m_invite, m_tier, m_dark); }
    bool m_invite = false;
    int m_tier = 3;
    bool m_dark = false;
};

// The intro values for QML.
class LinePermissionIntro : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(double heroScale READ heroScale NOTIFY changed)
    Q_PROPERTY(double contentIn READ contentIn NOTIFY changed)
    // Degrees.
    Q_PROPERTY(double lockAngle READ lockAngle NOTIFY changed)
public:
    using QObject::QObject;
    double progress() const { return m_progress; }
    void setProgress(double progress);
    double heroScale() const { return linePermissionHeroScale(m_progress); }
    double contentIn() const { return linePermissionContentIn(m_progress); }
    double lockAngle() const;

signals:
    void changed();

private:
    double m_progress = 0;
};

}  // namespace qel
