#pragma once
// The rules the kit's components follow, kept here so they can be checked
// without drawing anything. QML reaches them through the `Kit` singleton.

#include "core/ui/festive.h"
#include "core/ui/qel_tone.h"
#include "core/ui/tier.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qel::kit {

// A text button without an action keeps its colour at 45 % alpha.
inline constexpr qreal kInertTextAlpha = 0.45;
QColor textButtonColor(const QColor& color, bool enabled);

// The swipeable pager: how a finished horizontal drag turns into a page
// step. A flick faster than 300 px/s or a drag longer than 48 px counts;
// leftward (negative) goes to the next page.
inline constexpr qreal kPagerFlickVelocity = 300;
inline constexpr qreal kPagerDragDistance = 48;
int pagerStep(qreal velocity, qreal distance);
// The index a step leads to, or none at either end (and for a step of 0).
std::optional<int> pagerTarget(int index, int count, int step);
// The slide direction after the pager is shown at `index` having shown
// `previous`: +1 towards a higher index, -1 towards a lower one, the last
// direction when the index stays.
int pagerDirection(int previous, int index, int lastDirection);

// The code entry hands its screen the trimmed text, and only when it
// differs from the value the screen holds (a blank typed after a reported
// code reports nothing new). Any length and any characters pass: the screen
// decides what a complete code is.
std::optional<QString> codeToReport(const QString& entered, const QString& value);

// The send-code button: what it reads and whether it takes a tap.
QString sendCodeCountdownLabel(int secondsLeft);  // "59s"
bool sendCodeEnabled(bool enabled, bool loading, int secondsLeft);

// A step of the step indicator against the current index.
enum class StepState { pending, active, done };
StepState stepState(int step, int current);

// The sign-in buttons: taps count only while active and not loading.
bool authButtonTakesTaps(bool active, bool loading);

// Every action button of the kit shows its state the same way, so a form
// reads alike on every screen: working (its own request runs) keeps full
// strength and shows a spinner with the loading label; unavailable (no
// action, or another request of its form runs) dims to half and loses its
// shadow. Both ignore presses.
enum class ButtonLook { ready, working, unavailable };
ButtonLook buttonLook(bool enabled, bool busy, bool loading);
qreal buttonOpacity(ButtonLook look);

}  // namespace qel::kit

namespace qel {

class Kit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // A gradient without stops: painted items fall back to their colour.
    Q_PROPERTY(qel::QelGradient noGradient READ noGradient CONSTANT)
    // Amber to orange, left to right: prizes, tickets and their buttons.
    Q_PROPERTY(qel::QelGradient goldGradient READ goldGradient CONSTANT)
public:
    using QObject::QObject;

    static QelGradient noGradient() { return {}; }
    static QelGradient goldGradient() { return tierGradient(3); }

    // A copy of a theme text style at another size, weight and letter
    // spacing; it keeps the style's faces (the CJK one of the language first).
    Q_INVOKABLE static QFont textStyle(const QFont& base, int pixelSize, int weight, qreal letterSpacing = 0);

    Q_INVOKABLE static QColor textButtonColor(const QColor& color, bool enabled)
    {
        return kit::textButtonColor(color, enabled);
    }

    Q_INVOKABLE static int pagerStep(qreal velocity, qreal distance) { return kit::pagerStep(velocity, distance); }
    // -1 when the step leads nowhere.
    Q_INVOKABLE static int pagerTarget(int index, int count, int step)
    {
        return kit::pagerTarget(index, count, step).value_or(-1);
    }
    Q_INVOKABLE static int pagerDirection(int previous, int index, int lastDirection)
    {
        return kit::pagerDirection(previous, index, lastDirection);
    }

    // The text to report, or undefined when there is nothing new.
    Q_INVOKABLE static QVariant codeToReport(const QString& entered, const QString& value);

    Q_INVOKABLE static QString sendCodeCountdownLabel(int secondsLeft) { return kit::sendCodeCountdownLabel(secondsLeft); }
    Q_INVOKABLE static bool sendCodeEnabled(bool enabled, bool loading, int secondsLeft)
    {
        return kit::sendCodeEnabled(enabled, loading, secondsLeft);
    }

    // 0 pending, 1 active, 2 done.
    Q_INVOKABLE static int stepState(int step, int current) { return int(kit::stepState(step, current)); }

    Q_INVOKABLE static bool authButtonTakesTaps(bool active, bool loading)
    {
        return kit::authButtonTakesTaps(active, loading);
    }
    enum Look { LookReady, LookWorking, LookUnavailable };
    Q_ENUM(Look)
    Q_INVOKABLE static int buttonLook(bool enabled, bool busy, bool loading)
    {
        return int(kit::buttonLook(enabled, busy, loading));
    }
    Q_INVOKABLE static qreal buttonOpacity(int look) { return kit::buttonOpacity(kit::ButtonLook(look)); }

    // Membership tiers: Kit.tierAccent(Kit.tierOfLevel(level), Theme.isDark).
    Q_INVOKABLE static int tierOfLevel(int level) { return qel::tierOfLevel(level); }
    Q_INVOKABLE static qel::QelGradient tierGradient(int tier) { return qel::tierGradient(tier); }
    Q_INVOKABLE static QColor tierAccent(int tier, bool dark) { return qel::tierAccent(tier, dark); }
    Q_INVOKABLE static QColor tierAccentText(int tier, bool dark) { return qel::tierAccentText(tier, dark); }

    // The reward dialog's intro at progress 0..1.
    Q_INVOKABLE static qreal rewardGiftScale(qreal p) { return qel::rewardGiftScale(p); }
    Q_INVOKABLE static qreal rewardGiftTilt(qreal p) { return qel::rewardGiftTilt(p); }
    Q_INVOKABLE static qreal rewardTicketIn(qreal p) { return qel::rewardTicketIn(p); }
};

}  // namespace qel
