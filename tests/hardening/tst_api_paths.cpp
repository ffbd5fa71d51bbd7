// The service client's path check against paths escaped many times over:
// however deep the "%25" nesting, a ".." inside is found (or the path is
// refused because it never settles), and nothing is sent.

#include "api/api_test_support.h"
#include "core/api/qel_api.h"
#include "core/network/api_http_client.h"
#include "service/operator_service.h"

#include <QTest>

using namespace qel;

namespace {

// A dot escaped `levels` times: "%2e", "%252e", "%25252e", ...
QString escapedDot(int levels) { return QStringLiteral("%") + QStringLiteral("25").repeated(levels - 1) + QStringLiteral("2e"); }

}  // namespace

class ApiPathsTest : public QObject {
    Q_OBJECT

private slots:
    void deeplyEscapedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("allowed");
        // arg() fills both %1 markers with the same escaped dot, so level 1 gives "/api/%2e%2e/x"
        // and level 4 gives "%2525252e" twice. A second arg() call on the result would take the
        // "%2" of an escape for a marker.
        for (int levels : {1, 4, 5, 6, 12, 60})
            QTest::addRow("dots escaped %d times", levels)
                << QStringLiteral("/api/%1%1/x").arg(escapedDot(levels)) << false;
        // These rows never pass through arg(), so their percent signs stay literal. "%252525252E"
        // is four times "25" and then "2E", which makes five rounds of unescaping down to a dot.
        QTest::newRow("upper-case escapes, 5 times") << QStringLiteral("/api/%252525252E%252525252E/x") << false;
        QTest::newRow("escaped backslash, 5 times") << QStringLiteral("/api/x%252525255cy") << false;
        QTest::newRow("escaped scheme, 5 times") << QStringLiteral("/api/x?u=a%252525253A//b") << false;
        // An escape alone is no reason to refuse: this one settles after one round as "a/b", with
        // no ".." in it.
        QTest::newRow("escaped slash") << QStringLiteral("/api/a%2Fb") << true;
        QTest::newRow("a percent sign that escapes nothing") << QStringLiteral("/api/x%zz") << true;
        QTest::newRow("plain") << QStringLiteral("/api/node_list") << true;
    }
    void deeplyEscapedPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, allowed);
        // The rule is checked directly first. Rows it allows stop here, and the refused ones go on
        // to show that call() applies it as well.
        QCOMPARE(QelApi::isAllowedPath(path), allowed);
        if (allowed)
            return;
        service::OperatorService service;
        QVERIFY(service.start());
        const ApiClientInputs inputs{service.baseUrl(), std::nullopt, QStringLiteral("dev-1"), QStringLiteral("Linux 1"),
                                     QStringLiteral("MacOs14.0"), QStringLiteral("1.0.0")};
        auto client = std::make_shared<ApiHttpClient>(inputs, nullptr);
        const auto out = test::finish(client->api()->call({.path = path}));
        QCOMPARE(out.code, -1);
        // The service was up and reachable, so an empty request list shows that the refusal came
        // before any network traffic.
        QCOMPARE(service.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(ApiPathsTest)
#include "tst_api_paths.moc"
