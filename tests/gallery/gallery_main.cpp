// Renders gallery entries to PNG files: every entry (or those named on the
// command line, * allowed) in both themes at 400 and 1000 pixels wide.
//   qel_gallery --out DIR [--list] [--lang CODE[,CODE...]|all] [--check-fit] [--sample] [NAME...]
// Exits non-zero when a name matches nothing, a page fails to load, QML
// warns, or a picture comes out empty or of one colour.
// --lang renders in those display languages (stored names: en, de, ..., zhTw)
// to <name>-<lang>-<theme>-<width>.png. --check-fit writes no pictures: it
// loads each entry at 400 pixels and fails on every shown text that does not
// fit its box (elided, spilling over its width or height, or running past a
// clipping parent or the window's edge). --sample draws each entry once, in
// one theme and width, the entries taking the four in turn.

#include "core/localization/locale_settings.h"
#include "core/ui/gallery/gallery.h"
#include "support/screen_harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtWebEngineQuick>
#include <cstdio>
#include <optional>
#include <vector>

using namespace qel;

namespace {

bool oneColour(const QImage& image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

bool matches(const QString& name, const QStringList& patterns)
{
    if (patterns.isEmpty())
        return true;
    for (const QString& p : patterns) {
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p));
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

// One picture; false when it is not good.
// A shown text that does not fit, described for the log; empty when it fits.
QString misfit(QQuickItem* text, const QSize& window)
{
    const auto prop = [text](const char* name) { return text->property(name); };
    const QString shown = prop("text").toString().simplified();
    if (shown.isEmpty())
        return {};
    const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    // Texts wholly outside the window (a pager's other pages, a closed drawer) are not shown.
    if (box.right() <= 0 || box.left() >= window.width() || box.bottom() <= 0 || box.top() >= window.height())
        return {};
    const auto say = [&](const QString& why) { return QStringLiteral("\"%1\": %2").arg(shown.left(60), why); };
    if (prop("truncated").toBool())
        return say(QStringLiteral("elided or cut to its line count"));
    const qreal contentWidth = prop("contentWidth").toReal();
    const qreal contentHeight = prop("contentHeight").toReal();
    // contentWidth is the drawn text; alignment may place it anywhere in the box.
    if (contentWidth > text->width() + 1.0)
        return say(QStringLiteral("%1 px wide in a %2 px box").arg(qRound(contentWidth)).arg(qRound(text->width())));
    if (contentHeight > text->height() + 1.0 && text->clip())
        return say(QStringLiteral("%1 px tall in a %2 px clipped box").arg(qRound(contentHeight)).arg(qRound(text->height())));
    if (box.left() < -1.0 || box.right() > window.width() + 1.0)
        return say(QStringLiteral("runs past the window's edge (%1 to %2 of %3 px)")
                       .arg(qRound(box.left())).arg(qRound(box.right())).arg(window.width()));
    for (QQuickItem* up = text->parentItem(); up; up = up->parentItem()) {
        if (!up->clip() || up->inherits("QQuickFlickable"))
            continue;
        const QRectF clip = up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
        if (box.left() < clip.left() - 1.0 || box.right() > clip.right() + 1.0)
            return say(QStringLiteral("cut by its clipping parent %1").arg(up->objectName().isEmpty()
                                                                              ? QString::fromLatin1(up->metaObject()->className())
                                                                              : up->objectName()));
    }
    return {};
}

bool shownInScene(QQuickItem* item)
{
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.0)
            return false;
    return true;
}

void collectMisfits(QQuickItem* item, const QSize& window, QStringList& out)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->inherits("QQuickText") && shownInScene(item)) {
        const QString why = misfit(item, window);
        if (!why.isEmpty())
            out << why;
    }
    for (QQuickItem* child : item->childItems())
        collectMisfits(child, window, out);
}

struct Run {
    QString lang;         // empty: the English default, old file names
    bool checkFit = false;
};

// One picture; false when it is not good.
bool render(const gallery::Entry& entry, bool dark, int width, const QDir& out, const Run& run)
{
    const QString variant = run.lang.isEmpty() ? QString() : run.lang + QLatin1Char('-');
    const QString file = out.filePath(
        QStringLiteral("%1-%2%3-%4.png").arg(entry.name, variant, dark ? "dark" : "light").arg(width));
    test::UiHarness ui(QSize(width, entry.height > 0 ? entry.height : 740));
    ui.setTheme(dark ? ThemeMode::dark : ThemeMode::light);
    gallery::Scene scene{ui.container(), ui.clock(), dark, width, nullptr};
    if (entry.fixture)
        entry.fixture(scene);
    QQuickItem* root = ui.load(entry.source, entry.properties);
    bool good = root != nullptr;
    if (root) {
        scene.root = root;
        if (entry.ready)
            entry.ready(scene);
        ui.settle();
        if (entry.height <= 0 && root->implicitHeight() > 0)
            ui.resize(QSize(width, int(std::ceil(root->implicitHeight()))));
        if (run.checkFit) {
            QStringList misfits;
            ui.settle();
            collectMisfits(ui.window()->contentItem(), ui.window()->size(), misfits);
            for (const QString& m : misfits)
                std::fprintf(stderr, "%s [%s, %d px]: %s\n", qPrintable(entry.name),
                             qPrintable(run.lang.isEmpty() ? QStringLiteral("en") : run.lang), width, qPrintable(m));
            good = good && misfits.isEmpty();
        } else {
            const QImage image = ui.grab();
            if (oneColour(image)) {
                std::fprintf(stderr, "%s: the picture is empty or of one colour\n", qPrintable(file));
                good = false;
            }
            if (!image.save(file)) {
                std::fprintf(stderr, "%s: cannot be written\n", qPrintable(file));
                good = false;
            }
        }
    }
    const QStringList warnings = ui.takeWarnings();
    for (const QString& w : warnings)
        std::fprintf(stderr, "%s: QML: %s\n", qPrintable(entry.name), qPrintable(w));
    if (!warnings.isEmpty())
        good = false;
    if (good && !run.checkFit)
        std::printf("%s\n", qPrintable(file));
    return good;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Web pages in the gallery render through the web engine, which must be
    // set up before the application object.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString outDir = QStringLiteral("gallery");
    bool list = false;
    bool checkFit = false;
    bool sample = false;
    QStringList langs;
    QStringList patterns;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == QLatin1String("--list"))
            list = true;
        else if (args[i] == QLatin1String("--check-fit"))
            checkFit = true;
        else if (args[i] == QLatin1String("--sample"))
            sample = true;
        else if (args[i] == QLatin1String("--lang") && i + 1 < args.size())
            langs << args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else
            patterns << args[i];
    }

    std::vector<gallery::Entry> chosen;
    for (const auto& e : gallery::entries())
        if (matches(e.name, patterns))
            chosen.push_back(e);
    std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    if (list || chosen.empty()) {
        if (chosen.empty())
            std::fprintf(stderr, "no gallery entry matches %s; the entries are:\n", qPrintable(patterns.join(' ')));
        for (const auto& e : gallery::entries())
            std::fprintf(chosen.empty() ? stderr : stdout, "  %s\n", qPrintable(e.name));
        return chosen.empty() ? 2 : 0;
    }

    QDir out(outDir);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    if (langs == QStringList{QStringLiteral("all")}) {
        langs.clear();
        for (AppLocale l : kAppLocales)
            langs << storedName(l);
    }
    std::vector<std::optional<AppLocale>> locales;
    for (const QString& l : langs) {
        const auto locale = appLocaleFromStoredName(l);
        if (!locale) {
            std::fprintf(stderr, "unknown language %s (en, de, es, fr, ja, ko, zh, zhTw or all)\n", qPrintable(l));
            return 2;
        }
        locales.push_back(locale);
    }
    if (locales.empty())
        locales.push_back(std::nullopt);

    // The fit check measures the narrow window; the theme changes no size.
    const std::vector<bool> themes = checkFit ? std::vector<bool>{false} : std::vector<bool>{false, true};
    const std::vector<int> widths = checkFit ? std::vector<int>{400} : std::vector<int>{400, 1000};
    int bad = 0;
    for (const auto& locale : locales) {
        const Run run{locale ? storedName(*locale) : QString(), checkFit};
        // Every scene's own language choice starts from the device's language
        // (nothing is stored), so the device stands for one that prefers the
        // chosen language: texts made in C++ follow it as the QML ones do.
        const AppLocale shown = locale.value_or(AppLocale::en);
        LocaleSettings::instance().setPreferredLocalesSource([shown] { return QStringList{languageTag(shown)}; });
        LocaleSettings::instance().setLocale(shown);
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (sample && !checkFit) {
                // One picture per entry; the entries take the themes and
                // widths in turn, so every combination is drawn by some.
                if (!render(chosen[i], i % 2 == 1, widths[(i / 2) % widths.size()], out, run))
                    ++bad;
                continue;
            }
            for (bool dark : themes)
                for (int width : widths)
                    if (!render(chosen[i], dark, width, out, run))
                        ++bad;
        }
    }
    return bad == 0 ? 0 : 1;
}
