#pragma once
// What the bridge methods need of the screen that shows the web page and of
// the application's router. The activity page implements BridgeHost; the
// router implements BridgeNavigator.

#include <QObject>
#include <QString>

namespace qel {

class BridgeNavigator {
public:
    virtual ~BridgeNavigator() = default;
    // A location of the route table ("/vip?group=2", "/auth"), passed on as
    // the page gave it.
    virtual void push(const QString& location) = 0;
    // Replaces the current page with the location.
    virtual void replace(const QString& location) = 0;
    virtual bool canPop() const = 0;
    virtual void pop() = 0;
    // Goes to the location, dropping the pages above it ("/").
    virtual void go(const QString& location) = 0;
    // Whether the location (as push would show it) is an activity page,
    // with a web view and a renderer process of its own; and how many
    // activity pages the stack holds.
    virtual bool opensActivity(const QString& location) const = 0;
    virtual int activityPages() const = 0;
};

class BridgeHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False once the page has left the screen: methods then navigate no more.
    virtual bool isShown() const = 0;
    // The brightness of the current theme.
    virtual bool isDarkTheme() const = 0;
    // The router of the page's window; none when it has none.
    virtual BridgeNavigator* navigator() const = 0;
};

}  // namespace qel
