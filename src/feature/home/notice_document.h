#pragma once
// The home notice's HTML as its small view shows it: a fragment wrapped
// into a styled document for the light or dark theme (a complete document
// as sent), loaded once, with scripts off. The view itself goes nowhere:
// after its one document every navigation is refused, and a tapped link is
// handed to the client's link opener instead, if the rule of every web view
// of the client lets it out.

#include <QObject>
#include <optional>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qel {

class NoticeDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY documentChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY documentChanged)
    // Fixed at the first read: later theme or content changes do not reload it.
    Q_PROPERTY(QString document READ document NOTIFY documentChanged)
public:
    using QObject::QObject;

    QString html() const { return m_html; }
    void setHtml(const QString& html);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QString document() const;

    // Whether the view may follow a navigation: only its own document, once.
    // Of the rest, a user's click on an address the client's web views let
    // out (web_navigation.h) is reported as `linkActivated`; anything else
    // is refused and noted.
    Q_INVOKABLE bool admit(const QUrl& url, int navigationType, bool mainFrame);
    // A new window the page asks for never opens; on a user's click it is
    // taken as a click on its address.
    Q_INVOKABLE void requestWindow(const QUrl& url, bool userInitiated);

signals:
    void documentChanged();
    void linkActivated(const QUrl& link);

private:
    QString m_html;
    bool m_dark = false;
    mutable std::optional<QString> m_document;
    bool m_loaded = false;
};

}  // namespace qel
