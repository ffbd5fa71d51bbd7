#pragma once
// When the home page raises its start prompts. The page hands in what it
// watches after every change; each prompt rule runs on the first pass and
// again whenever one of its own inputs changed since the previous pass, and
// answers what to start now. (The start dialogs themselves follow the
// application state's flags; these rules ask for the agreement and hold the
// notice and the offer back until the agreement and the update check are
// through.)

#include <QList>
#include <optional>

namespace qel {

struct HomePromptInputs {
    bool loggedIn = false;
    // The preferences store has loaded; its stored agreement, if any.
    bool preferencesLoaded = false;
    std::optional<bool> storedAccepted;
    // From the application state.
    bool firstUseAccepted = false;
    bool firstUseOpen = false;
    bool updateChecked = false;
    bool updateDialogOpen = false;

    bool operator==(const HomePromptInputs&) const = default;

    // Accepted in this run, or stored as accepted.
    bool accepted() const;
};

enum class HomePrompt {
    // Ask the application state to open the agreement (right away).
    requestFirstUse,
    // The home notice, then the free-membership offer; once per page.
    homePrompts,
};

class HomePromptRules {
public:
    // What to start for this pass.
    QList<HomePrompt> next(const HomePromptInputs& inputs);
    bool promptsShown() const { return m_promptsShown; }

private:
    std::optional<HomePromptInputs> m_previous;
    bool m_promptsShown = false;
};

}  // namespace qel
