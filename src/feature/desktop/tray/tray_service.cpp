/*
 * Drives the desktop's tray through one QSystemTrayIcon and one QMenu. The first menu or picture
 * that is set creates both; tool tip and speed texts that came earlier are kept and applied then.
 * Plain menu items become actions whose clicks go out as menuItemClicked with the item's key, and
 * presses on the icon go out as mouseDown. Pictures come from the resources, are tinted here where
 * the platform does not do it, and are cached. After destroy nothing is created again.
 */
#include "feature/desktop/tray/tray_service.h"

#include "foundation/utils/result.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace qel {

namespace {

// A QMenu needs a QApplication; under a plain QGuiApplication, or with no application at all, the
// cast gives null and the tray stays off.
bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// "assets/tray/tray_connected.svg" becomes ":/qel/assets/tray/tray_connected.svg"; a path without
// the prefix is taken as relative to the same root.
QString resourcePathOf(const QString& asset)
{
    static const QString prefix = QStringLiteral("assets/");
    const QString relative = asset.startsWith(prefix) ? asset.mid(prefix.size()) : asset;
    return QStringLiteral(":/qel/assets/") + relative;
}

// The shape in `ink`, ringed by one device pixel of `halo`.
QPixmap tintedTemplate(QSvgRenderer& renderer, int size, qreal dpr, const QColor& ink, const QColor& halo)
{
    const int px = qRound(size * dpr);
    QImage shape(px, px, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        // One pixel stays free on each side for the halo: at size 16 and ratio 1 the shape fills
        // 14 x 14 pixels from (1, 1), so copies shifted by one pixel still fit.
        renderer.render(&p, QRectF(1, 1, px - 2, px - 2));
    }
    const auto filled = [&](const QColor& colour) {
        QImage out = shape;
        QPainter p(&out);
        // SourceIn keeps the shape's alpha and replaces its colour, so soft edges survive and the
        // asset's own colours do not matter.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), colour);
        return out;
    };
    const QImage haloShape = filled(halo);
    QImage out(px, px, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        // Eight copies, each shifted by one pixel, form the ring; the ink goes on last, or the
        // halo would cover it.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy)
                    p.drawImage(QPoint(dx, dy), haloShape);
        p.drawImage(QPoint(0, 0), filled(ink));
    }
    QPixmap pixmap = QPixmap::fromImage(out);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

}  // namespace

QIcon trayIconImage(const QString& asset, bool isTemplate)
{
    const QString path = resourcePathOf(asset);
    // QIcon takes a missing path without an error and would just draw nothing, so the check has to
    // be made here.
    if (!QFile::exists(path))
        throw QelError(QStringLiteral("tray icon not found: ") + asset);
#ifdef Q_OS_MACOS
    QIcon icon(path);
    icon.setIsMask(isTemplate);
    return icon;
#else
    if (!isTemplate)
        return QIcon(path);
    // Only macOS tints template images itself.
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        throw QelError(QStringLiteral("tray icon unreadable: ") + asset);
    const QPalette palette = QGuiApplication::palette();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(tintedTemplate(renderer, size, 1.0, palette.color(QPalette::WindowText),
                                      palette.color(QPalette::Window)));
    return icon;
#endif
}

QtTrayService::QtTrayService() = default;

QtTrayService::~QtTrayService()
{
    m_destroyed = true;
    // The icon points to the menu without owning it, so the icon goes first. After destroy m_icon
    // is null and the delete does nothing.
    delete m_icon;
    m_menu.reset();
}

bool QtTrayService::isAvailable() const { return haveWidgets() && QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayService::ensureIcon()
{
    // Returns with m_icon and m_menu still null when there are no widgets or the tray was
    // destroyed, so callers check them afterwards.
    if (m_icon || m_destroyed || !haveWidgets())
        return;
    m_icon = new QSystemTrayIcon(this);
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    // Hosts that draw the menu themselves need it set on the icon; where Qt
    // draws it, a right press opens it before the press is reported, and
    // popUpContextMenu leaves an open menu alone.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit mouseDown(TrayMouseButton::left);
        else if (reason == QSystemTrayIcon::Context)
            emit mouseDown(TrayMouseButton::right);
    });
    applyToolTip();
}

void QtTrayService::fillMenu(QMenu* menu, const QList<TrayMenuItem>& items)
{
    for (const TrayMenuItem& item : items) {
        switch (item.type) {
        case TrayMenuItemType::separator:
            menu->addSeparator();
            break;
        case TrayMenuItemType::submenu: {
            QMenu* sub = menu->addMenu(item.label);
            sub->setObjectName(QStringLiteral("trayItem%1").arg(item.id));
            sub->setEnabled(!item.disabled);
            fillMenu(sub, item.submenu);
            break;
        }
        case TrayMenuItemType::normal:
        case TrayMenuItemType::checkbox: {
            QAction* action = menu->addAction(item.label);
            action->setObjectName(item.key ? *item.key : QStringLiteral("trayItem%1").arg(item.id));
            action->setData(item.id);
            action->setCheckable(item.type == TrayMenuItemType::checkbox);
            action->setChecked(item.ticked);
            action->setEnabled(!item.disabled);
            if (item.key) {
                const QString key = *item.key;
                // The key is captured by value: item refers into the caller's list, which may be
                // gone by the time of the click. An item without a key emits nothing.
                connect(action, &QAction::triggered, this, [this, key] { emit menuItemClicked(key); });
            }
            break;
        }
        }
    }
}

void QtTrayService::setContextMenu(const QList<TrayMenuItem>& items)
{
    ensureIcon();
    if (!m_menu)
        return;
    // The old submenus may still be on screen; they go once control returns.
    for (QMenu* sub : m_menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        sub->hide();
        sub->deleteLater();
    }
    // clear() deletes the actions the menu owns but not its submenus, which are child widgets;
    // hence the loop above. The QMenu itself stays, so the icon's pointer to it holds through each
    // rebuild.
    m_menu->clear();
    fillMenu(m_menu.get(), items);
}

void QtTrayService::setIcon(const QString& asset, bool isTemplate)
{
    ensureIcon();
    if (!m_icon)
        return;
    // picture throws for a missing or unreadable asset before the icon is touched, so the last
    // picture stays.
    m_icon->setIcon(picture(asset, isTemplate));
    m_icon->show();
}

QIcon QtTrayService::picture(const QString& asset, bool isTemplate)
{
    // A template takes the palette's colours: a new palette draws anew.
    const qint64 palette = QGuiApplication::palette().cacheKey();
    if (palette != m_picturesPalette) {
        m_pictures.clear();
        m_picturesPalette = palette;
    }
    // The suffix keeps the tinted and the plain form of one asset apart. A picture that throws is
    // not stored, so the next call tries again.
    const QString key = isTemplate ? asset + QStringLiteral("#template") : asset;
    auto it = m_pictures.constFind(key);
    if (it == m_pictures.cend())
        it = m_pictures.insert(key, trayIconImage(asset, isTemplate));
    return *it;
}

void QtTrayService::setToolTip(const QString& text)
{
    m_toolTip = text;
    applyToolTip();
}

// "1.5K/s" and "2.0M/s" are joined by two blanks; toolTip puts them on a line of their own below
// the text.
void QtTrayService::setSpeedTitle(const QString& up, const QString& down)
{
    m_speed = up.isEmpty() && down.isEmpty() ? QString() : up + QStringLiteral("  ") + down;
    applyToolTip();
}

QString QtTrayService::toolTip() const
{
    if (m_speed.isEmpty())
        return m_toolTip;
    return m_toolTip.isEmpty() ? m_speed : m_toolTip + u'\n' + m_speed;
}

void QtTrayService::applyToolTip()
{
    if (m_icon)
        m_icon->setToolTip(toolTip());
}

void QtTrayService::popUpContextMenu()
{
    if (m_menu && !m_menu->isVisible())
        m_menu->popup(QCursor::pos());
}

void QtTrayService::destroy()
{
    m_destroyed = true;
    // A click on the menu's own entry ("Quit") is what usually gets here,
    // inside the menu's event handling: the icon and the menu go once
    // control returns to the event loop, never under their own feet.
    if (QSystemTrayIcon* icon = m_icon) {
        m_icon = nullptr;
        icon->hide();
        icon->deleteLater();
    }
    if (m_menu) {
        m_menu->hide();
        // release() ends the unique_ptr's ownership, so the deferred delete is the only one. A
        // second call finds both pointers null and does nothing.
        m_menu.release()->deleteLater();
    }
}

const Provider<TrayService> trayServiceProvider(QStringLiteral("trayServiceProvider"),
                                                [](Ref&) { return new QtTrayService(); });

}  // namespace qel

#include "moc_tray_service.cpp"
