// The one way screens reach the state: a view-model created by the page
// finds the engine's container, watches holders, hands changes to QML once
// and lets go of its holders when the page goes away. The window's own
// splash and shell objects go the same way.

#include "core/localization/locale_settings.h"
#include "core/localization/text_lookup.h"
#include "core/ui/view_model.h"
#include "feature/app/app_stage.h"
#include "feature/splash/splash_providers.h"
#include "support/screen_harness.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;

namespace {

// A screen-level holder: released when nobody watches it.
const Provider<ValueHolder<int>> counterProvider(QStringLiteral("counterProvider"),
                                                 [](Ref&) { return new ValueHolder<int>(7); },
                                                 ProviderOptions{.autoDispose = true});

class CounterViewModel : public ViewModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using ViewModel::ViewModel;
    int count() const { return m_count; }
    Q_INVOKABLE void increment() { read(counterProvider)->update([](int& v) { ++v; }); }

signals:
    void countChanged();

protected:
    void bind(ProviderContainer&) override
    {
        watch(counterProvider, [this](ValueHolder<int>* h) { assign(m_count, h->value(), &CounterViewModel::countChanged); });
    }

private:
    int m_count = 0;
};

const QByteArray kCounterPage = R"(
import QtQuick
import Qel.Test
Item {
    property int changes: 0
    property int shown: model.count
    onShownChanged: changes++
    CounterViewModel { id: model; objectName: "model" }
    MouseArea { objectName: "plus"; anchors.fill: parent; onClicked: model.increment() }
}
)";

}  // namespace

class TestBinding : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qmlRegisterType<CounterViewModel>("Qel.Test", 1, 0, "CounterViewModel"); }

    void holderChangeReachesQmlOnce()
    {
        UiHarness ui;
        QQuickItem* page = ui.loadQml(kCounterPage);
        QVERIFY(page);
        // Bound before the first binding ran: that one evaluation already
        // gives the holder's value.
        QCOMPARE(page->property("shown").toInt(), 7);
        QCOMPARE(page->property("changes").toInt(), 1);

        ui.container().read(counterProvider)->set(8);
        QCOMPARE(page->property("shown").toInt(), 8);
        QCOMPARE(page->property("changes").toInt(), 2);

        ui.container().read(counterProvider)->set(8);  // no change, no notification
        QCOMPARE(page->property("changes").toInt(), 2);

        QVERIFY(ui.click("plus"));  // an action goes to the holder and comes back
        QCOMPARE(page->property("shown").toInt(), 9);
        QCOMPARE(page->property("changes").toInt(), 3);
    }

    void watchesEndWithThePage()
    {
        UiHarness ui;
        QVERIFY(ui.loadQml(kCounterPage));
        QVERIFY(ui.container().exists(counterProvider));
        auto* model = qobject_cast<CounterViewModel*>(ui.findObject("model"));
        QVERIFY(model);
        QCOMPARE(model->watchCount(), 1);
        QCOMPARE(model->container(), &ui.container());

        ui.unload();
        QTRY_VERIFY(!ui.container().exists(counterProvider));
    }

    // Unit tests of a view-model bind it without QML.
    void attachOutsideQml()
    {
        ProviderContainer container;
        CounterViewModel model;
        QSignalSpy spy(&model, &CounterViewModel::countChanged);
        model.attach(container);
        QCOMPARE(model.count(), 7);
        model.increment();
        QCOMPARE(model.count(), 8);
        QCOMPARE(spy.size(), 2);  // 0 -> 7 on binding, 7 -> 8
    }

    void textsFollowTheLanguage()
    {
        UiHarness ui;
        QQuickItem* page = ui.loadQml(R"(
import QtQuick
import Qel.Ui
Text {
    property int changes: 0
    text: Texts.t.text("common.retry")
    onTextChanged: changes++
    property string tag: Texts.languageTag
})");
        QVERIFY(page);
        QCOMPARE(page->property("text").toString(), QStringLiteral("Retry"));
        LocaleSettings::instance().setLocale(AppLocale::de);
        QCOMPARE(page->property("tag").toString(), QStringLiteral("de"));
        const QString german = LocaleSettings::instance().lookupOf(AppLocale::de)->text(QStringLiteral("common.retry"));
        QCOMPARE(page->property("text").toString(), german);
        LocaleSettings::instance().setLocale(AppLocale::en);
        QCOMPARE(page->property("text").toString(), QStringLiteral("Retry"));
    }

    // The window's root goes through the same mechanism: the splash shows
    // the start-up's holders and the shell swaps in the application tree.
    void windowFollowsTheStartUp()
    {
        UiHarness ui;
        ui.container().read(splashProgressProvider)->set(QStringLiteral("Loading preferences..."));
        QVERIFY(ui.load(QStringLiteral("qrc:/qt/qml/Qel/App/Main.qml")));
        QQuickItem* text = ui.find(QStringLiteral("splashProgressText"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("Loading preferences..."));
        ui.container().read(splashProgressProvider)->set(QStringLiteral("Checking the network..."));
        QCOMPARE(text->property("text").toString(), QStringLiteral("Checking the network..."));
        QVERIFY(!ui.find(QStringLiteral("appEntry")));

        showApplication(ui.container());
        QTRY_VERIFY(ui.find(QStringLiteral("appEntry")));
        QTRY_VERIFY(!ui.find(QStringLiteral("splashScreen")));
        // The splash told the start-up it is gone.
        QVERIFY(ui.container().read(splashLaunchProvider)->isFinished());
    }
};

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
