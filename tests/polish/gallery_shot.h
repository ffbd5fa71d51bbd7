#pragma once
// A gallery entry shown in a window of its own exactly as scripts/gallery.sh
// draws it (theme, width, language, the entry's fixture, page and ready
// step, the height the page asks for), and what the pictures of it say:
// how a text reads against what lies behind it, how far a picture stands
// out from it.
//   GalleryShot shot("feedback-empty", /*dark*/ true, 400);
//   QVERIFY(shot.shown());
//   const double ratio = textContrast(shot.ui(), shot.find("kind_connection"));

#include "core/localization/locale_settings.h"
#include "core/ui/gallery/gallery.h"
#include "core/ui/theme.h"
#include "support/screen_harness.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace qel::test {

class GalleryShot {
public:
    GalleryShot(const QString& name, bool dark, int width, AppLocale locale = AppLocale::en)
    {
        const auto& all = gallery::entries();
        const auto entry = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.name == name; });
        if (entry == all.end()) {
            qWarning("no gallery entry %s", qPrintable(name));
            return;
        }
        // The scene's language starts from the device's, as in the gallery.
        LocaleSettings::instance().setPreferredLocalesSource([locale] { return QStringList{languageTag(locale)}; });
        LocaleSettings::instance().setLocale(locale);
        m_ui = std::make_unique<UiHarness>(QSize(width, entry->height > 0 ? entry->height : 740));
        m_ui->setTheme(dark ? ThemeMode::dark : ThemeMode::light);
        gallery::Scene scene{m_ui->container(), m_ui->clock(), dark, width, nullptr};
        if (entry->fixture)
            entry->fixture(scene);
        m_root = m_ui->load(entry->source, entry->properties);
        if (!m_root)
            return;
        scene.root = m_root;
        if (entry->ready)
            entry->ready(scene);
        m_ui->settle();
        if (entry->height <= 0 && m_root->implicitHeight() > 0)
            m_ui->resize(QSize(width, int(std::ceil(m_root->implicitHeight()))));
        m_ui->settle();
    }

    bool shown() const { return m_root != nullptr; }
    UiHarness& ui() { return *m_ui; }
    QQuickItem* root() const { return m_root; }

    // Every item in the window, drawn or not.
    QList<QQuickItem*> items() const
    {
        QList<QQuickItem*> out{m_ui->window()->contentItem()};
        for (qsizetype i = 0; i < out.size(); ++i)
            out << out[i]->childItems();
        return out;
    }

    // The shown item of that objectName, or the shown text showing exactly
    // that; null when none is shown.
    QQuickItem* find(const QString& nameOrText) const
    {
        const auto shown = [](QQuickItem* item) {
            for (QQuickItem* i = item; i; i = i->parentItem())
                if (!i->isVisible() || i->opacity() <= 0)
                    return false;
            return true;
        };
        for (QQuickItem* item : items())
            if (item->objectName() == nameOrText && shown(item))
                return item;
        for (QQuickItem* item : items())
            if (item->inherits("QQuickText") && item->property("text").toString() == nameOrText && shown(item))
                return item;
        return nullptr;
    }

private:
    std::unique_ptr<UiHarness> m_ui;
    QQuickItem* m_root = nullptr;
};

inline double relativeLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The window drawn as it is and with the item left out (opacity 0, so
// nothing moves), and the part of the window the item covers.
struct WithAndWithout {
    QImage with;
    QImage without;
    QRect box;
};

inline WithAndWithout withAndWithout(UiHarness& ui, QQuickItem* item)
{
    WithAndWithout out;
    out.with = ui.grab().convertToFormat(QImage::Format_RGB32);
    const qreal before = item->opacity();
    item->setOpacity(0);
    out.without = ui.grab().convertToFormat(QImage::Format_RGB32);
    item->setOpacity(before);
    ui.settle();
    const qreal dpr = ui.window()->effectiveDevicePixelRatio();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    out.box = QRectF(scene.topLeft() * dpr, scene.size() * dpr).toAlignedRect().intersected(out.with.rect());
    return out;
}

// How a text reads where it is drawn: at every pixel its glyphs change, its
// ink (its colour at its alpha and the opacity of it and its parents, laid
// over what is behind) against what the window shows there without it. The
// lowest ratio over the glyphs; nullopt when nothing of it is drawn.
inline std::optional<double> textContrast(UiHarness& ui, QQuickItem* text)
{
    if (!text)
        return std::nullopt;
    QColor ink = text->property("color").value<QColor>();
    double alpha = ink.alphaF();
    for (QQuickItem* i = text; i; i = i->parentItem())
        alpha *= i->opacity();
    const WithAndWithout shots = withAndWithout(ui, text);
    std::optional<double> lowest;
    for (int y = shots.box.top(); y <= shots.box.bottom(); ++y) {
        for (int x = shots.box.left(); x <= shots.box.right(); ++x) {
            const QRgb drawn = shots.with.pixel(x, y);
            const QRgb behind = shots.without.pixel(x, y);
            if (drawn == behind)
                continue;
            const QColor back(behind);
            const QColor seen = QColor::fromRgbF(float(ink.redF() * alpha + back.redF() * (1 - alpha)),
                                                 float(ink.greenF() * alpha + back.greenF() * (1 - alpha)),
                                                 float(ink.blueF() * alpha + back.blueF() * (1 - alpha)));
            const double ratio = contrastRatio(seen, back);
            lowest = lowest ? std::min(*lowest, ratio) : ratio;
        }
    }
    return lowest;
}

// How far a picture stands out from what is behind it: the highest ratio
// between a pixel it draws and the window's pixel there without it.
inline double pictureContrast(UiHarness& ui, QQuickItem* picture)
{
    const WithAndWithout shots = withAndWithout(ui, picture);
    double highest = 1;
    for (int y = shots.box.top(); y <= shots.box.bottom(); ++y)
        for (int x = shots.box.left(); x <= shots.box.right(); ++x)
            highest = std::max(highest, contrastRatio(QColor(shots.with.pixel(x, y)), QColor(shots.without.pixel(x, y))));
    return highest;
}

}  // namespace qel::test
