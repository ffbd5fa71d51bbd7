/*
 * Works out which start prompts are due by comparing this pass's inputs with the last ones. Each
 * rule compares only its own key, so a change elsewhere raises nothing.
 */
#include "feature/home/home_prompts.h"

#include <tuple>
#include <utility>

namespace qel {

bool HomePromptInputs::accepted() const
{
    if (firstUseAccepted)
        return true;
    // A missing stored value counts as not accepted.
    return preferencesLoaded && storedAccepted.value_or(false);
}

QList<HomePrompt> HomePromptRules::next(const HomePromptInputs& in)
{
    // Stored on every pass, also when nothing is due, so the next comparison is with the latest
    // inputs.
    const std::optional<HomePromptInputs> before = std::exchange(m_previous, in);
    // A rule runs on the first pass and when one of its keys changed.
    const auto changed = [&](auto key) { return !before || key(*before) != key(in); };

    QList<HomePrompt> out;
    const bool accepted = in.accepted();

    // firstUseOpen is a condition but not part of the key: closing the agreement unaccepted does
    // not by itself ask for it again.
    if (changed([](const HomePromptInputs& i) { return std::tuple(i.loggedIn, i.preferencesLoaded, i.accepted()); }) &&
        in.loggedIn && in.preferencesLoaded && !accepted && !in.firstUseOpen)
        out << HomePrompt::requestFirstUse;

    if (changed([](const HomePromptInputs& i) {
            return std::tuple(i.loggedIn, i.accepted(), i.firstUseOpen, i.updateChecked, i.updateDialogOpen);
        }) &&
        in.loggedIn && accepted && !in.firstUseOpen && in.updateChecked && !in.updateDialogOpen && !m_promptsShown) {
        m_promptsShown = true;
        out << HomePrompt::homePrompts;
    }
    return out;
}

}  // namespace qel
