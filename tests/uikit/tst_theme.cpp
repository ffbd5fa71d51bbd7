// The two palettes, role by role, as the Theme singleton hands them to QML,
// and the theme following the stored theme mode and the desktop.

#include "core/ui/gradient_fill.h"
#include "core/ui/grid_lines.h"
#include "core/ui/theme.h"
#include "prefs/prefs_support.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QtTest>

using namespace qel;
using namespace qel::test;

// Reads the theme out of a provider container and checks its colours, gradients and shadows, then
// that it changes, and signals once, when the mode, the desktop palette or the motion setting
// changes. Most slots share m_container, which init() builds anew for each run with the mode held
// at light; the stored-mode slot builds its own. The last two pairs of slots need no theme: they
// check the grid line positions and compare the triangles of a gradient fill with a painted image.
class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // QTest calls init() before each slot and each data row, so a mode set to dark in one row
        // is gone in the next.
        m_container = std::make_unique<ProviderContainer>();
        // The override comes before the first read of the theme, so the theme starts from a plain
        // in-memory value and not from a stored preference.
        m_container->overrideWith(themeModeProvider, [](Ref&) { return new ValueHolder<ThemeMode>(ThemeMode::light); });
    }
    void cleanup()
    {
        m_container.reset();
        // cleanup() also runs after a failed check, so the dark palette of
        // systemModeFollowsTheDesktop() cannot leak into later slots.
        QGuiApplication::setPalette(QPalette());
    }

    void colourRoles_data()
    {
        QTest::addColumn<QString>("role");
        // Both colour columns hold 0xAARRGGBB, the layout QColor::rgba() returns. The alpha byte
        // is a rounded share of 255: 7 % is 17.85, stored as 18, or 0x12.
        QTest::addColumn<quint32>("dark");
        QTest::addColumn<quint32>("light");
        QTest::newRow("background") << "background" << 0xFF111019u << 0xFFEEF2FFu;
        QTest::newRow("surface") << "surface" << 0xFF191821u << 0xFFFFFFFFu;
        QTest::newRow("surfaceAlt") << "surfaceAlt" << 0xFF242231u << 0xFFEEF2FFu;
        // The u suffix matters here: 0x14FFFFFF fits in an int, and QTest rejects an int cell in a
        // quint32 column.
        QTest::newRow("border") << "border" << 0x14FFFFFFu << 0xFFE5E7EBu;
        QTest::newRow("track") << "track" << 0x26FFFFFFu << 0xFFE5E7EBu;
        QTest::newRow("inactive") << "inactive" << 0x8CFFFFFFu << 0xFF6B7280u;
        QTest::newRow("textPrimary") << "textPrimary" << 0xFFF6F4FFu << 0xFF111827u;
        QTest::newRow("textSecondary") << "textSecondary" << 0xFFC8C2D8u << 0xFF374151u;
        QTest::newRow("textMuted") << "textMuted" << 0xFF908AA0u << 0xFF4B5563u;
        QTest::newRow("accent") << "accent" << 0xFF818CF8u << 0xFF6366F1u;
        QTest::newRow("accentAlt") << "accentAlt" << 0xFFC084FCu << 0xFF6366F1u;
        QTest::newRow("positive") << "positive" << 0xFF23D6C8u << 0xFF059669u;
        QTest::newRow("accentText") << "accentText" << 0xFF818CF8u << 0xFF4338CAu;
        QTest::newRow("danger") << "danger" << 0xFFEF6F8Fu << 0xFFBE123Cu;
        QTest::newRow("success") << "success" << 0xFF18C37Eu << 0xFF047857u;
        QTest::newRow("warning") << "warning" << 0xFFF4BD58u << 0xFFB45309u;
        QTest::newRow("positiveText") << "positiveText" << 0xFF23D6C8u << 0xFF047857u;
        // Derived: white at 7 % on dark, the brand indigo at 6 % on light.
        QTest::newRow("fill") << "fill" << 0x12FFFFFFu << 0x0F6366F1u;
    }
    // Each role reads the same through the palette record and through the
    // theme's property of that name, in both themes.
    void colourRoles()
    {
        QFETCH(QString, role);
        QFETCH(quint32, dark);
        QFETCH(quint32, light);
        // The meta-object calls take the property name as a C string, so the bytes are kept in a
        // local that outlives them.
        const QByteArray name = role.toLatin1();
        Theme* theme = m_container->read(themeProvider);

        // QelTone is a gadget, not a QObject, so it has no property() of its own; the role is
        // looked up by name in the static meta-object and read from the record's address.
        const auto roleOf = [&](const QelTone& tone) {
            const QMetaObject& mo = QelTone::staticMetaObject;
            return mo.property(mo.indexOfProperty(name)).readOnGadget(&tone).value<QColor>().rgba();
        };
        QCOMPARE(roleOf(QelTone::dark()), dark);
        QCOMPARE(roleOf(QelTone::light()), light);

        // The theme starts in light because of the override in init(), so light is compared before
        // the switch. The dark comparison follows set() with no turn of the event loop between, so
        // the theme must answer with the new palette at once.
        QCOMPARE(theme->property(name).value<QColor>().rgba(), light);
        m_container->read(themeModeProvider)->set(ThemeMode::dark);
        QCOMPARE(theme->property(name).value<QColor>().rgba(), dark);
    }

    void gradientsAndShadows()
    {
        const QelGradient& accent = QelTone::light().accentGradient;
        QCOMPARE(accent, QelTone::dark().accentGradient);
        // The end points below are fractions of the box, so (0, 0) to (1, 1) is the full diagonal
        // whatever the size.
        QCOMPARE(accent.stops.first().second.rgba(), 0xFF6366F1u);
        QCOMPARE(accent.stops.last().second.rgba(), 0xFF9333EAu);
        QCOMPARE(QPointF(accent.x1, accent.y1), QPointF(0, 0));  // top-left to bottom-right
        QCOMPARE(QPointF(accent.x2, accent.y2), QPointF(1, 1));

        const QelGradient& darkPage = QelTone::dark().pageGradient;
        QCOMPARE(darkPage.stops.size(), 3);
        QCOMPARE(darkPage.stops.at(1).first, 0.56);
        QCOMPARE(darkPage.x1, darkPage.x2);  // top centre to bottom centre
        QCOMPARE(QelTone::light().pageGradient.stops.at(1).first, 0.5);

        // Addresses are compared, not contents: hero() must hand out a reference to the shared
        // gradient, and an equal copy would fail.
        QCOMPARE(&QelTone::dark().hero(), &QelGradients::heroDark());
        QCOMPARE(&QelTone::light().hero(), &QelGradients::heroLight());
        // Alpha is kept in whole steps of 255, so 0.22 becomes 56.1 and then 56; the expected
        // value is rounded the same way.
        QCOMPARE(QelGradients::heroDark().stops.at(2).second.alpha(), qRound(0.22 * 255));

        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(QelTone::dark().panelShadow(), (QelShadow{withAlpha(Qt::black, 0.26), 0, 18, 34}));
        QCOMPARE(QelTone::light().panelShadow(), (QelShadow{withAlpha(argb(0xFF6366F1), 0.08), 0, 8, 24}));
        QCOMPARE(QelShadow::glow(argb(0xFF818CF8)).color.alpha(), qRound(0.28 * 255));
    }

    // The theme takes the stored mode once the store has loaded, and every
    // later choice, telling QML each time.
    void followsTheStoredMode()
    {
        // Declared before the container and so destroyed after it: the folder still exists while
        // the container is being torn down.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        // The mode has to be in the file before the container below opens it, so the write is
        // awaited.
        QVERIFY(await(loadStore(path)->setString(QStringLiteral("theme_mode"), QStringLiteral("dark"))));
        // A container of its own, since the override in m_container would hide the stored mode.
        auto container = makeContainer(path);
        Theme* theme = container->read(themeProvider);
        // The spy is set up before the store has loaded, so it counts the switch from light to
        // dark as the first change and the later choice as the second.
        QSignalSpy changed(theme, &Holder::changed);
        QVERIFY(!theme->isDark());  // light while the store loads

        await(awaitSharedPreferences(*container));
        // The loaded mode may reach the theme a little after the wait ends, so the check is
        // retried while events run.
        QTRY_VERIFY(theme->isDark());
        QCOMPARE(theme->background().rgba(), 0xFF111019u);
        QCOMPARE(changed.size(), 1);

        setThemeMode(*container, ThemeMode::light);
        QVERIFY(!theme->isDark());
        QCOMPARE(theme->modeName(), QStringLiteral("light"));
        QCOMPARE(changed.size(), 2);
        // The file is read through a store opened apart from the container, which shows that the
        // choice was written and not just held in memory.
        QCOMPARE(loadStore(path)->getString(QStringLiteral("theme_mode")), std::optional<QString>("light"));
        QCOMPARE(theme, container->read(themeProvider));  // one theme object for the whole run
    }

    void systemModeFollowsTheDesktop()
    {
        Theme* theme = m_container->read(themeProvider);
        m_container->read(themeModeProvider)->set(ThemeMode::system);
        // This relies on the platform running the tests with a light palette.
        QVERIFY(!theme->isDark());

        // Created after the switch to system mode, so that only the palette change is counted.
        QSignalSpy changed(theme, &Holder::changed);
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, Qt::white);
        QGuiApplication::setPalette(dark);
        // The palette change reaches the theme through events, so the check waits for it.
        QTRY_VERIFY(theme->isDark());
        QCOMPARE(changed.size(), 1);

        // An explicit choice wins over the desktop.
        m_container->read(themeModeProvider)->set(ThemeMode::light);
        // The application palette is still the dark one here, so light can only come from the
        // chosen mode.
        QVERIFY(!theme->isDark());
    }

    void reduceMotionFromTheSetting()
    {
        Theme* theme = m_container->read(themeProvider);
        QVERIFY(!theme->reduceMotion());  // the test runs without QEL_REDUCE_MOTION
        QSignalSpy changed(theme, &Holder::changed);
        m_container->read(reduceMotionProvider)->set(true);
        QVERIFY(theme->reduceMotion());
        // One change of the setting must give one signal, as QML re-reads its bindings on each.
        QCOMPARE(changed.size(), 1);
    }

    void gridLines_data()
    {
        QTest::addColumn<double>("extent");
        QTest::addColumn<QList<double>>("lines");
        // With no extent there is no line at all, not even the one at 0.
        QTest::newRow("empty") << 0.0 << QList<double>{};
        QTest::newRow("narrower than a cell") << 53.0 << QList<double>{0};
        // A line must lie strictly inside the extent: at 54 the second line would fall on the far
        // edge and is left out, while 54.5 lets it in.
        QTest::newRow("one cell exactly") << 54.0 << QList<double>{0};
        QTest::newRow("just over") << 54.5 << QList<double>{0, 54};
        // The last line is 7 × 54 = 378; the next, 432, is past 400.
        QTest::newRow("window width") << 400.0 << QList<double>{0, 54, 108, 162, 216, 270, 324, 378};
    }
    void gridLines()
    {
        QFETCH(double, extent);
        QFETCH(QList<double>, lines);
        const std::vector<double> got = gridLinePositions(extent, 54);
        QCOMPARE(QList<double>(got.begin(), got.end()), lines);
    }

    // The triangles of a gradient fill blend to what a painter draws for the
    // same gradient, at every pixel of the box, and cover it exactly once.
    void gradientFillMatchesPaintedGradient_data()
    {
        QTest::addColumn<QelGradient>("gradient");
        QTest::addColumn<QSizeF>("size");
        const QColor a = argb(0xFFEEF2FF), b = argb(0xFFFAF5FF), c = argb(0xFFFDF2F8);
        QTest::newRow("diagonal, three stops") << QelGradient::diagonal({{0, a}, {0.5, b}, {1, c}}) << QSizeF(40, 74);
        // Partly transparent stops show whether the colours are blended premultiplied; plain
        // blending would give other values between the stops.
        QTest::newRow("vertical, see-through stops")
            << QelGradient::vertical({{0, withAlpha(argb(0xFF6366F1), 0.55)}, {0.6, withAlpha(Qt::white, 0.1)},
                                      {1, withAlpha(Qt::white, 0)}})
            << QSizeF(40, 30);
        // The stops cover only 0.3 to 0.7 of the line, so the first and last colours must fill the
        // corners beyond them.
        QTest::newRow("stops inside, ends held") << QelGradient{{{0.3, a}, {0.7, argb(0xFF171620)}}, 1, 0, 0, 1}
                                                 << QSizeF(50, 20);
        // One stop leaves nothing to blend, so the whole box takes its colour.
        QTest::newRow("one stop") << QelGradient::horizontal({{0.5, c}}) << QSizeF(10, 10);
    }
    void gradientFillMatchesPaintedGradient()
    {
        QFETCH(QelGradient, gradient);
        QFETCH(QSizeF, size);
        // Premultiplied, because raw pixels are compared with the vertex channels: white at 10 %
        // is about 26 in all four, not 255 with an alpha of 26.
        QImage painted(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and fillRect() blends over what is there, so the
        // image is cleared first.
        painted.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&painted);
            // Fractions of the box become pixels: for 40 × 74 the diagonal runs from (0, 0) to
            // (40, 74).
            QLinearGradient lg(gradient.x1 * size.width(), gradient.y1 * size.height(), gradient.x2 * size.width(),
                               gradient.y2 * size.height());
            lg.setStops(gradient.stops);
            p.fillRect(QRectF(QPointF(), size), lg);
        }
        const std::vector<GradientVertex> v = gradientFillTriangles(size, gradient);
        QCOMPARE(v.size() % 3, size_t(0));
        // Together with the coverage check below, the area rules out overlap: if each pixel centre
        // is covered, doubled triangles would push the sum above width × height.
        double area = 0;
        for (size_t i = 0; i < v.size(); i += 3) {
            const QPointF e1 = v[i + 1].at - v[i].at, e2 = v[i + 2].at - v[i].at;
            // Half the cross product of two edges is the triangle's area; abs() accepts either
            // winding.
            area += std::abs(e1.x() * e2.y() - e1.y() * e2.x()) / 2;
        }
        QVERIFY2(std::abs(area - size.width() * size.height()) < 1e-6, qPrintable(QString::number(area)));

        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                // The gradient is sampled at pixel centres, as the painter does.
                const QPointF at(x + 0.5, y + 0.5);
                // The colour the triangle holding the pixel's centre blends there.
                std::optional<std::array<double, 4>> blended;
                // The search ends at the first triangle that holds the point. A centre on a shared
                // edge belongs to two.
                for (size_t i = 0; i < v.size() && !blended; i += 3) {
                    const QPointF p0 = v[i].at, p1 = v[i + 1].at, p2 = v[i + 2].at;
                    const double d = (p1.y() - p2.y()) * (p0.x() - p2.x()) + (p2.x() - p1.x()) * (p0.y() - p2.y());
                    // d is twice the signed area; a triangle squeezed to a line would mean
                    // dividing by zero and covers nothing.
                    if (std::abs(d) < 1e-12)
                        continue;
                    // l0, l1 and l2 are the weights of the three corners and add up to 1. For (0,
                    // 0), (10, 0), (0, 10) and the point (2.5, 2.5), d is 100, l0 = 50 / 100 =
                    // 0.5, and l1 and l2 are 0.25 each.
                    const double l0 = ((p1.y() - p2.y()) * (at.x() - p2.x()) + (p2.x() - p1.x()) * (at.y() - p2.y())) / d;
                    const double l1 = ((p2.y() - p0.y()) * (at.x() - p2.x()) + (p0.x() - p2.x()) * (at.y() - p2.y())) / d;
                    const double l2 = 1 - l0 - l1;
                    // A negative weight means the point lies outside. The small margin keeps
                    // rounding from losing a point on an edge shared by two triangles.
                    if (l0 < -1e-9 || l1 < -1e-9 || l2 < -1e-9)
                        continue;
                    // Takes a pointer to one channel of the vertex, weighs its three corner values
                    // and scales the result from 0..1 to 0..255.
                    auto mix = [&](float GradientVertex::*c) {
                        return 255 * (l0 * v[i].*c + l1 * v[i + 1].*c + l2 * v[i + 2].*c);
                    };
                    blended = std::array<double, 4>{mix(&GradientVertex::r), mix(&GradientVertex::g),
                                                    mix(&GradientVertex::b), mix(&GradientVertex::a)};
                }
                // A failed check returns from the slot, so blended is not dereferenced below when
                // it is empty.
                QVERIFY2(blended, qPrintable(QStringLiteral("(%1, %2) not covered").arg(x).arg(y)));
                const QRgb pm = reinterpret_cast<const QRgb*>(painted.constScanLine(y))[x];
                const std::array<double, 4> ref{double(qRed(pm)), double(qGreen(pm)), double(qBlue(pm)), double(qAlpha(pm))};
                // Channels run in the order red, green, blue, alpha. The painted ones are whole
                // numbers and the blended ones are not, so a gap of up to 3 is allowed.
                for (int k = 0; k < 4; ++k)
                    QVERIFY2(std::abs((*blended)[k] - ref[k]) <= 3,
                             qPrintable(QStringLiteral("(%1, %2) channel %3: %4, painted %5")
                                            .arg(x).arg(y).arg(k).arg((*blended)[k]).arg(ref[k])));
            }
        }
    }

private:
    std::unique_ptr<ProviderContainer> m_container;
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
