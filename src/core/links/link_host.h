#pragma once
// What opening a link needs from the application shell: the platform's URL
// handler and the view that asked (its navigator and its floating messages).
// The shell implements both; tests record the calls.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace qel {

// The in-app web page: shows `html` when given, else loads `url`.
struct WebPageRequest {
    QString title;
    std::optional<QString> url;
    std::optional<QString> html;
    bool operator==(const WebPageRequest&) const = default;
};

class SystemUrlOpener {
public:
    virtual ~SystemUrlOpener() = default;
    // Hands the address to the external application that handles it; answers
    // whether the platform accepted it.
    virtual QCoro::Task<bool> openExternal(QUrl url) = 0;
};

class LinkContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False once the calling view has left the screen.
    virtual bool isShown() const = 0;
    // Pushes the in-app web page (sliding in from the side); completes when
    // the user closes it.
    virtual QCoro::Task<void> pushWebPage(WebPageRequest page) = 0;
    // The floating message at the bottom of the page.
    virtual void showToast(const QString& message) = 0;
};

}  // namespace qel
