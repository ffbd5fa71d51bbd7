/*
 * Small decisions behind the kit's controls, each computed from its arguments alone with no state
 * kept between calls. The Kit methods at the end adapt two of them to QML types.
 */
#include "core/ui/kit_rules.h"

namespace qel::kit {

QColor textButtonColor(const QColor& color, bool enabled)
{
    return enabled ? color : withAlpha(color, kInertTextAlpha);
}

// Both limits are exclusive, and leftward is tested first: a velocity of -400 with a distance of
// 60 gives 1.
int pagerStep(qreal velocity, qreal distance)
{
    if (velocity < -kPagerFlickVelocity || distance < -kPagerDragDistance)
        return 1;
    if (velocity > kPagerFlickVelocity || distance > kPagerDragDistance)
        return -1;
    return 0;
}

// At index 2 of 3 a step of 1 would reach 3, so there is no target; the pager does not wrap.
std::optional<int> pagerTarget(int index, int count, int step)
{
    if (step == 0)
        return std::nullopt;
    const int target = index + step;
    if (target < 0 || target >= count)
        return std::nullopt;
    return target;
}

int pagerDirection(int previous, int index, int lastDirection)
{
    if (index == previous)
        return lastDirection;
    return index > previous ? 1 : -1;
}

std::optional<QString> codeToReport(const QString& entered, const QString& value)
{
    const QString trimmed = entered.trimmed();
    if (trimmed == value)
        return std::nullopt;
    return trimmed;
}

QString sendCodeCountdownLabel(int secondsLeft) { return QString::number(secondsLeft) + QLatin1Char('s'); }

bool sendCodeEnabled(bool enabled, bool loading, int secondsLeft) { return enabled && !loading && secondsLeft <= 0; }

StepState stepState(int step, int current)
{
    if (step < current)
        return StepState::done;
    return step == current ? StepState::active : StepState::pending;
}

bool authButtonTakesTaps(bool active, bool loading) { return active && !loading; }

// Loading wins over the other two flags, so a button whose own request runs shows as working even
// while disabled or busy.
ButtonLook buttonLook(bool enabled, bool busy, bool loading)
{
    if (loading)
        return ButtonLook::working;
    return enabled && !busy ? ButtonLook::ready : ButtonLook::unavailable;
}

qreal buttonOpacity(ButtonLook look) { return look == ButtonLook::unavailable ? 0.5 : 1.0; }

}  // namespace qel::kit

namespace qel {

QFont Kit::textStyle(const QFont& base, int pixelSize, int weight, qreal letterSpacing)
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    // Zero leaves the spacing of the base font as it is, rather than clearing it.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QVariant Kit::codeToReport(const QString& entered, const QString& value)
{
    const auto out = kit::codeToReport(entered, value);
    // An invalid QVariant arrives in QML as undefined, which stays distinct from an empty text to
    // report.
    return out ? QVariant(*out) : QVariant();
}

}  // namespace qel

#include "moc_kit_rules.cpp"
