// Renders gallery entries to PNG files: every entry (or those named on the
// command line, * allowed) in both themes at 400 and 1000 pixels wide.
//   qel_gallery --out DIR [--list] [NAME...]
// Exits non-zero when a name matches nothing, a page fails to load, QML
// warns, or a picture comes out empty or of one colour.

#include "core/ui/gallery/gallery.h"
#include "support/screen_harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QtWebEngineQuick>
#include <cstdio>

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
bool render(const gallery::Entry& entry, bool dark, int width, const QDir& out)
{
    const QString file =
        out.filePath(QStringLiteral("%1-%2-%3.png").arg(entry.name, dark ? "dark" : "light").arg(width));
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
    const QStringList warnings = ui.takeWarnings();
    for (const QString& w : warnings)
        std::fprintf(stderr, "%s: QML: %s\n", qPrintable(entry.name), qPrintable(w));
    if (!warnings.isEmpty())
        good = false;
    if (good)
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
    QStringList patterns;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == QLatin1String("--list"))
            list = true;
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
    int bad = 0;
    for (const auto& e : chosen)
        for (bool dark : {false, true})
            for (int width : {400, 1000})
                if (!render(e, dark, width, out))
                    ++bad;
    return bad == 0 ? 0 : 1;
}
