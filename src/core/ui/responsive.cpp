/*
 * Turns a window's width into a width class and the layout values that depend on it. The attached
 * object follows the window of its item, or the window it is attached to, and stores only the
 * width; its other answers are derived from that at each read.
 */
#include "core/ui/responsive.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace qel {

QString printedName(QelWindowClass windowClass)
{
    switch (windowClass) {
    case QelWindowClass::compact:
        return QStringLiteral("QelWindowClass.compact");
    case QelWindowClass::medium:
        return QStringLiteral("QelWindowClass.medium");
    case QelWindowClass::expanded:
        break;
    }
    return QStringLiteral("QelWindowClass.expanded");
}

QelWindowClass qelWindowClassOf(double width)
{
    // Comparisons with NaN are false, so without this test it would fall through to medium.
    if (std::isnan(width))
        return QelWindowClass::expanded;
    if (width < 600)
        return QelWindowClass::compact;
    if (width >= 840)
        return QelWindowClass::expanded;
    return QelWindowClass::medium;
}

bool showsRail(QelWindowClass c, const QString& path)
{
    // A plain prefix test: any path that begins with these five characters hides the rail.
    return hasRoomForRail(c) && !path.startsWith(QLatin1String("/auth"));
}

int railWidth(QelWindowClass c) { return c == QelWindowClass::expanded ? 240 : 72; }

double masterPaneWidth(double requested) { return std::clamp(requested, 320.0, 400.0); }

ResponsiveAttached::ResponsiveAttached(QObject* owner) : QObject(owner)
{
    if (auto* window = qobject_cast<QQuickWindow*>(owner)) {
        follow(window);
    } else if (auto* item = qobject_cast<QQuickItem*>(owner)) {
        connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow* w) { follow(w); });
        follow(item->window());
    }
}

void ResponsiveAttached::follow(QQuickWindow* window)
{
    // Dropped first, or an item moved to another window would still take widths from the old one.
    disconnect(m_widthConnection);
    m_window = window;
    // Without a window the last width stays in force.
    if (!window)
        return;
    m_widthConnection = connect(window, &QWindow::widthChanged, this, [this](int w) { setWidth(w); });
    setWidth(window->width());
}

void ResponsiveAttached::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    // Sent for each new width, even within one class, as from 700 to 701, because windowWidth
    // shares this signal.
    emit changed();
}

}  // namespace qel

#include "moc_responsive.cpp"
