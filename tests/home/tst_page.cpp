// The home page in a real window over the real holders.
#include "support/screen_harness.h"
#include "core/ui/theme.h"

#include <QtTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

using namespace qel;
using namespace qel::test;

namespace {
// The web engine must be readied before the application object exists.
const bool webEngineReady = [] {
    QtWebEngineQuick::initialize();
    return true;
}();
}  // namespace

class TestPage : public QObject {
    Q_OBJECT
private slots:
    void dialogShowsWhole()
    {
        UiHarness ui(QSize(400, 800));
        QQuickItem* root = ui.loadQml(R"(
import QtQuick
import Qel.Ui
import Qel.Home
Rectangle {
    color: Theme.background
    LinePermissionDialog { id: dialog; request: ({ invite: false, tier: 2, tag: "x", hasLine: false }) }
    Component.onCompleted: Qt.callLater(() => dialog.open())
}
)");
        QVERIFY(root);
        QTRY_VERIFY(ui.findObject("linePermissionCard"));
        QObject* card = ui.findObject("linePermissionCard");
        QTest::qWait(500);
        ui.settle();
        for (QObject* o = card; o; o = o->parent())
            qDebug() << o << o->property("opacity") << o->property("visible");
    }
};

QTEST_MAIN(TestPage)
#include "tst_page.moc"
