// The account deletion page over the local service: the typed word, the
// busy flag, a refusal that keeps the user signed in, and a deletion after
// which the credentials are gone (store and memory), the account record is
// gone and the service refuses that account's sign-in.

#include "account_pages_fixture.h"

#include "core/account/current_user_info.h"
#include "feature/qel_pages/delete_account_view_model.h"

#include <QTest>

using namespace qel;
using namespace qel::test;

namespace {

const QString kRevoke = QStringLiteral("/api/revoke_account");

// Alice signed in the way the sign-in screen signs in.
void signInAlice(SigninWorld& s)
{
    auto [info, error] = settle(signInWithPassword(s.container(), QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));
    QVERIFY2(info && info->has_value(), qPrintable(error.message));
}

}  // namespace

class TstDeleteAccount : public QObject {
    Q_OBJECT

private slots:
    void theTypedWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("the word") << "DELETE" << true;
        QTest::newRow("blanks around it") << "  DELETE \t" << true;
        QTest::newRow("lower case") << "delete" << false;
        QTest::newRow("first letter only") << "Delete" << false;
        QTest::newRow("full stop") << "DELETE." << false;
        QTest::newRow("blank inside") << "DE LETE" << false;
        QTest::newRow("empty") << "" << false;
    }
    void theTypedWord()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        SigninWorld s;
        signInAlice(s);
        s.hold(kRevoke);
        DeleteAccountViewModel vm;
        vm.attach(s.container());
        QSignalSpy focus(&vm, &DeleteAccountViewModel::focusRequested);
        vm.setConfirmation(typed);
        vm.submit();
        if (accepted) {
            QVERIFY(vm.busy());
            QTRY_COMPARE(s.requests(kRevoke), 1);
            QCOMPARE(vm.error(), QString());
            QCOMPARE(focus.count(), 0);
            s.release();
            QTRY_VERIFY(!vm.busy());
            return;
        }
        QCOMPARE(vm.error(), QStringLiteral("dialogs.deleteAccount.errorInvalidInput"));
        QCOMPARE(en("dialogs.deleteAccount.errorInvalidInput"), QStringLiteral("Please type DELETE to confirm"));
        QCOMPARE(focus.count(), 1);
        QVERIFY(!vm.busy());
        QTest::qWait(50);
        QCOMPARE(s.requests(kRevoke), 0);
        // An edit clears the error.
        vm.setConfirmation(typed + QStringLiteral("x"));
        QCOMPARE(vm.error(), QString());
    }

    void refusedDeletionKeepsTheUser()
    {
        SigninWorld s;
        signInAlice(s);
        DeleteAccountViewModel vm;
        vm.attach(s.container());
        QSignalSpy deleted(&vm, &DeleteAccountViewModel::deleted);

        // Busy while the call runs: a second press sends nothing.
        s.hold(kRevoke, 1030, QStringLiteral("Cancel your subscription first"));
        vm.setConfirmation(QStringLiteral("DELETE"));
        vm.submit();
        vm.submit();
        QVERIFY(vm.busy());
        QTRY_COMPARE(s.service().heldCount(), 1);
        s.release();
        QTRY_VERIFY(!vm.busy());
        QCOMPARE(s.requests(kRevoke), 1);
        QCOMPARE(s.floats, QStringList{QStringLiteral("Cancel your subscription first")});
        QCOMPARE(vm.confirmation(), QStringLiteral("DELETE"));
        QCOMPARE(deleted.count(), 0);
        QCOMPARE(s.w.storedUser(), std::optional<QString>(QStringLiteral("1001")));
        QVERIFY(hasText(s.w.storedToken()));
        QVERIFY(s.container().read(currentUserInfoProvider)->state().has_value());
    }

    void deletionSignsOutForGood()
    {
        SigninWorld s;
        signInAlice(s);
        QVERIFY(!s.w.secure->values.empty());
        DeleteAccountViewModel vm;
        vm.attach(s.container());
        QSignalSpy deleted(&vm, &DeleteAccountViewModel::deleted);
        vm.setConfirmation(QStringLiteral(" DELETE "));
        vm.submit();
        QTRY_COMPARE(deleted.count(), 1);
        QVERIFY(!vm.busy());
        QCOMPARE(s.floats.first(), QStringLiteral("Account Deleted"));
        // No "session expired" on the way out: signing out still answered.
        QVERIFY(s.toasts(ToastKind::Error).isEmpty());

        // Credentials gone from the store, the preferences and the client.
        QVERIFY(!hasText(s.w.storedUser()));
        QVERIFY(!hasText(s.w.storedToken()));
        for (const auto& [key, value] : s.w.secure->values)
            QVERIFY2(value.isEmpty(), qPrintable(key));
        QVERIFY(!hasText(s.w.api()->token));
        QVERIFY(!s.container().read(currentUserInfoProvider)->state().has_value());
        QCOMPARE(s.requests(QStringLiteral("/api/login_out")), 1);

        // The service has forgotten the account.
        auto [info, error] = settle(signInWithPassword(s.container(), QStringLiteral("alice@example.test"), QStringLiteral("secret-1")));
        QVERIFY(!(info && info->has_value()));
        QVERIFY(!hasText(s.w.storedToken()));
    }

    void deletionOutlivesThePage()
    {
        SigninWorld s;
        signInAlice(s);
        s.hold(kRevoke);
        auto* vm = new DeleteAccountViewModel;
        vm->attach(s.container());
        vm->setConfirmation(QStringLiteral("DELETE"));
        vm->submit();
        QTRY_COMPARE(s.service().heldCount(), 1);
        delete vm;
        s.release();
        QTRY_VERIFY(!hasText(s.w.storedToken()));
        QVERIFY(!hasText(s.w.storedUser()));
    }
};

QTEST_GUILESS_MAIN(TstDeleteAccount)
#include "tst_delete_account.moc"
