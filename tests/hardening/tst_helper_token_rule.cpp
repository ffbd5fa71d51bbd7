// The client and our tunnel helper read the token file by one rule: whatever
// the client finds there, the file it leaves behind is one the helper takes,
// and a file the helper would take is never replaced.

#include "core/vpn/desktop/desktop_tun_platform_adapter.h"
#include "helper_support.h"
#include "support/await.h"

#include <QTemporaryDir>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;

namespace {

const QByteArray kToken = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde";  // 43 characters

// A missing file and an empty one both read as an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class HelperTokenRuleTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The port is fixed, so askHelper() would otherwise question a stranger, and the check
        // that the port stays closed would fail for no fault of the helper.
        if (helperPortOpen())
            QSKIP("something else already listens on 127.0.0.1:18020");
    }

    void clientLeavesWhatTheHelperTakes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("kept");
        // No file is written for this row. The empty content still serves: "after != content" then
        // demands that the client made a file with something in it.
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("20 characters") << QByteArray(20, 'a') << false;
        QTest::newRow("32 characters") << kToken.left(32) << false;
        QTest::newRow("41 characters") << kToken.left(41) << false;
        QTest::newRow("43 characters") << kToken << true;
        // This is 44 bytes, as is the "44 characters" row that gets replaced. What decides is
        // whether the extra byte is a line end, not the size of the file.
        QTest::newRow("43 characters and a line end") << kToken + "\n" << true;
        QTest::newRow("43 characters and CR LF") << kToken + "\r\n" << true;
        QTest::newRow("44 characters") << kToken + "x" << false;
        QTest::newRow("58 characters") << kToken + kToken.left(15) << false;
        // 42 + 1 characters make the right length of 43, so this row fails on its alphabet alone.
        // The next row does the same with 41 + 2.
        QTest::newRow("padded base64") << kToken.left(42) + "=" << false;
        QTest::newRow("standard base64 letters") << kToken.left(41) + "+/" << false;
        QTest::newRow("leading blank") << " " + kToken << false;
        // 20 characters, a blank and the last 22 again make 43, so a check of length alone would
        // let it pass.
        QTest::newRow("inner blank") << kToken.left(20) + " " + kToken.mid(21) << false;
        QTest::newRow("token, then much white space") << kToken + QByteArray(300, ' ') << false;
    }
    void clientLeavesWhatTheHelperTakes()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        // A folder per row keeps token and pid files apart, so no row sees what another one left.
        const QString folder = m_dir.path() + "/" + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/tunnel-auth-token";
        if (QLatin1String(QTest::currentDataTag()) != QLatin1String("none")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            // Owner-only rights on every planted file leave the content as the one thing that
            // differs between rows.
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        }

        DesktopTunPlatformAdapter adapter(folder, DesktopTunPlatform::linuxDesktop);
        QCOMPARE(await(adapter.ensureAuthToken()), std::optional<QString>());
        const QByteArray after = readAll(path);
        // A kept file must match byte for byte, its line end included, so rewriting the same token
        // in a tidier form would fail too.
        if (kept)
            QCOMPARE(after, content);
        else
            QVERIFY(after != content);

        const HelperOutcome installed = runHelper(helperInstall(folder, path));
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.err));
        // Trimmed because a kept file may end in LF or CR LF, while askHelper() adds its own line
        // end. The answer shows that the service uses the token now in the file.
        QCOMPARE(askHelper(after.trimmed()), QByteArray("OK QelCli\n"));
        // The service has to be gone before the next row installs its own on the same port.
        stopHelperService(folder);
    }

    void helperRefusesWhatTheClientWouldReplace_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("32 characters") << kToken.left(32);
        QTest::newRow("41 characters") << kToken.left(41);
        QTest::newRow("58 characters") << kToken + kToken.left(15);
        QTest::newRow("leading blank") << " " + kToken;
    }
    void helperRefusesWhatTheClientWouldReplace()
    {
        // The other direction: such a file, given to the helper as it is,
        // is refused at once and starts nothing.
        QFETCH(QByteArray, content);
        // The prefix is needed because tags such as "32 characters" occur in the other table as
        // well, and the folders of those rows still hold the client's tokens.
        const QString folder = m_dir.path() + "/refused-" + QTest::currentDataTag();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/tunnel-auth-token";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const HelperOutcome r = runHelper(helperInstall(folder, path));
        // The exit code alone would not tell which complaint the helper had, so the message is
        // checked as well.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("does not hold a valid token"));
        QVERIFY(!helperPortOpen());
    }
};

QTEST_GUILESS_MAIN(HelperTokenRuleTest)
#include "tst_helper_token_rule.moc"
