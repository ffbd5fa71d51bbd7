// Renders gallery entries to PNG files: every entry (or those named on the
// command line, * allowed) in both themes at 400 and 1000 pixels wide.
//   qel_gallery --out DIR [--list] [--lang CODE[,CODE...]|all] [--check-fit] [--sample] [NAME...]
// Exits non-zero when a name matches nothing, a page fails to load, QML
// warns, or a picture comes out empty or of one colour.
// --lang renders in those display languages (stored names: en, de, ..., zhTw)
// to <name>-<lang>-<theme>-<width>.png. --check-fit writes no pictures: it
// loads each entry at 400 pixels and fails on every shown text that does not
// fit its box (elided, spilling over its width or height, or running past a
// clipping parent or the window's edge), is broken inside a word, drawn
// below 10 px or covered by a control beside it, on every placeholder that
// wraps inside a one-line field, on every dialog action hidden by its
// scroll area, and, in another language than English, on every component
// laid out otherwise than in English (an English pass runs first for it).
// --sample draws each entry once, in one theme and width, the entries
// taking the four in turn.

#include "gallery/fit_check.h"
#include "core/localization/locale_settings.h"
#include "core/ui/gallery/gallery.h"
#include "support/screen_harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtWebEngineQuick>
#include <algorithm>
#include <cstdio>
#include <map>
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

struct Run {
    QString lang;         // empty: the English default, old file names
    bool checkFit = false;
    // The fit check's English layouts by entry: filled by the English pass,
    // compared against by the others.
    std::map<QString, fitcheck::Layout>* english = nullptr;
    // Only records the English layouts (English was not asked for).
    bool referenceOnly = false;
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
            ui.settle();
            QStringList misfits;
            const fitcheck::Layout layout = fitcheck::layoutOf(ui.window()->contentItem());
            const bool english = run.lang.isEmpty() || run.lang == QLatin1String("en");
            if (english && run.english)
                (*run.english)[entry.name] = layout;
            if (!run.referenceOnly)
                misfits = fitcheck::misfits(ui.window()->contentItem(), ui.window()->size(), entry.overlong);
            if (!english && run.english && run.english->count(entry.name) && !entry.showsLanguage)
                misfits << fitcheck::layoutChanges(run.english->at(entry.name), layout);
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
    // Other languages are compared with the English layout: English goes first.
    bool englishOnlyForReference = false;
    if (checkFit && std::any_of(locales.begin(), locales.end(), [](const auto& l) { return l && *l != AppLocale::en; })) {
        const auto en = std::find(locales.begin(), locales.end(), std::optional<AppLocale>(AppLocale::en));
        if (en != locales.end())
            locales.erase(en);
        else
            englishOnlyForReference = true;
        locales.insert(locales.begin(), AppLocale::en);
    }
    std::map<QString, fitcheck::Layout> englishLayouts;

    // The fit check measures the narrow window; the theme changes no size.
    const std::vector<bool> themes = checkFit ? std::vector<bool>{false} : std::vector<bool>{false, true};
    const std::vector<int> widths = checkFit ? std::vector<int>{400} : std::vector<int>{400, 1000};
    int bad = 0;
    for (const auto& locale : locales) {
        const bool reference = englishOnlyForReference && locale == std::optional<AppLocale>(AppLocale::en);
        const Run run{locale ? storedName(*locale) : QString(), checkFit, &englishLayouts, reference};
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
