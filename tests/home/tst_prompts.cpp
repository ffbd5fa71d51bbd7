// When the home page raises its start prompts as the application state moves
// the way a new user meets it: the agreement is asked for first; once it is
// accepted, the update check is over and no update dialog is open, the
// notice and the offer come, once.

#include "feature/home/home_prompts.h"

#include <QtTest>

using namespace qel;
using P = HomePrompt;

namespace {
HomePromptInputs signedIn()
{
    HomePromptInputs in;
    in.loggedIn = true;
    in.preferencesLoaded = true;
    return in;
}
}  // namespace

class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void newUserMeetsThePromptsInOrder()
    {
        HomePromptRules rules;
        HomePromptInputs in = signedIn();
        in.preferencesLoaded = false;
        // The store still loads: nothing is asked yet.
        QCOMPARE(rules.next(in), QList<P>{});
        in.preferencesLoaded = true;
        QCOMPARE(rules.next(in), QList<P>{P::requestFirstUse});
        // Rebuilds with the same inputs ask nothing again.
        QCOMPARE(rules.next(in), QList<P>{});
        in.firstUseOpen = true;
        QCOMPARE(rules.next(in), QList<P>{});
        // Accepted while the update check still runs: no notice yet.
        in.firstUseOpen = false;
        in.firstUseAccepted = true;
        QCOMPARE(rules.next(in), QList<P>{});
        // The check found an update: its dialog, and the notice waits for it.
        in.updateChecked = true;
        in.updateDialogOpen = true;
        QCOMPARE(rules.next(in), QList<P>{});
        in.updateDialogOpen = false;
        QCOMPARE(rules.next(in), QList<P>{P::homePrompts});
        QVERIFY(rules.promptsShown());
        // Once per page, whatever changes later.
        in.updateDialogOpen = true;
        QCOMPARE(rules.next(in), QList<P>{});
        in.updateDialogOpen = false;
        QCOMPARE(rules.next(in), QList<P>{});
    }

    void storedAcceptanceCountsBeforeTheStateKnowsIt()
    {
        HomePromptRules rules;
        HomePromptInputs in = signedIn();
        in.storedAccepted = true;
        in.updateChecked = true;
        QCOMPARE(rules.next(in), QList<P>{P::homePrompts});
    }

    void signedOutAsksNothing()
    {
        HomePromptRules rules;
        HomePromptInputs in;
        in.preferencesLoaded = true;
        in.updateChecked = true;
        in.firstUseOpen = true;
        QCOMPARE(rules.next(in), QList<P>{});
    }

    void aForcedUpdateHoldsThePromptsBack()
    {
        HomePromptRules rules;
        HomePromptInputs in = signedIn();
        in.firstUseAccepted = true;
        in.updateChecked = true;
        in.updateDialogOpen = true;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rules.next(in), QList<P>{});
        QVERIFY(!rules.promptsShown());
    }
};

QTEST_GUILESS_MAIN(TestPrompts)
#include "tst_prompts.moc"
