#pragma once
// Width classes of the window and the layout values that follow from them.
// QML reads them on any item through the attached `Responsive` object, which
// follows the width of the item's window:
//   visible: Responsive.hasRoomForRail
//   width: Responsive.railWidth

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace qel {

enum class QelWindowClass { compact, medium, expanded };

// "QelWindowClass." and the member name.
QString printedName(QelWindowClass windowClass);

// Below 600 compact, from 840 expanded, medium between; a width that is not
// a number counts as expanded.
QelWindowClass qelWindowClassOf(double width);
// The side rail needs a window that is not compact; two panes need an expanded one.
inline bool hasRoomForRail(QelWindowClass c) { return c != QelWindowClass::compact; }
inline bool hasRoomForTwoPane(QelWindowClass c) { return c == QelWindowClass::expanded; }
// The rail at the left of routed pages: not on the sign-in pages.
bool showsRail(QelWindowClass c, const QString& path);
// 240 in an expanded window (labels shown, also while collapsed), else 72.
int railWidth(QelWindowClass c);
// The master pane of a two-pane page keeps between 320 and 400.
double masterPaneWidth(double requested);
// Page bodies and headers stay this readable.
inline constexpr int kContentMaxWidth = 720;

class ResponsiveAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double windowWidth READ windowWidth NOTIFY changed)
    Q_PROPERTY(int windowClass READ windowClassValue NOTIFY changed)
    Q_PROPERTY(bool compact READ compact NOTIFY changed)
    Q_PROPERTY(bool medium READ medium NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(bool hasRoomForRail READ roomForRail NOTIFY changed)
    Q_PROPERTY(bool hasRoomForTwoPane READ roomForTwoPane NOTIFY changed)
    Q_PROPERTY(int railWidth READ currentRailWidth NOTIFY changed)
    Q_PROPERTY(int contentMaxWidth READ contentMaxWidth CONSTANT)
public:
    explicit ResponsiveAttached(QObject* owner);

    double windowWidth() const { return m_width; }
    QelWindowClass windowClass() const { return qelWindowClassOf(m_width); }
    int windowClassValue() const { return int(windowClass()); }
    bool compact() const { return windowClass() == QelWindowClass::compact; }
    bool medium() const { return windowClass() == QelWindowClass::medium; }
    bool expanded() const { return windowClass() == QelWindowClass::expanded; }
    bool roomForRail() const { return hasRoomForRail(windowClass()); }
    bool roomForTwoPane() const { return hasRoomForTwoPane(windowClass()); }
    int currentRailWidth() const { return railWidth(windowClass()); }
    int contentMaxWidth() const { return kContentMaxWidth; }

    Q_INVOKABLE bool showsRail(const QString& path) const { return qel::showsRail(windowClass(), path); }
    Q_INVOKABLE double masterPaneWidth(double requested) const { return qel::masterPaneWidth(requested); }

signals:
    void changed();

private:
    void follow(QQuickWindow* window);
    void setWidth(double width);

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_widthConnection;
    // Until the item is in a window: as wide as the window's minimum.
    double m_width = 400;
};

class Responsive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("read it attached: Responsive.windowClass")
    QML_ATTACHED(ResponsiveAttached)
public:
    enum WindowClass { Compact, Medium, Expanded };
    Q_ENUM(WindowClass)
    static ResponsiveAttached* qmlAttachedProperties(QObject* object) { return new ResponsiveAttached(object); }
};

}  // namespace qel
