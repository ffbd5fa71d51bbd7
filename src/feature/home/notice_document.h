#pragma once
// The home notice's HTML as its small view shows it: a fragment wrapped
// into a styled document for the light or dark theme (a complete document
// as sent), loaded once, with scripts off. The view itself goes nowhere:
// after its one document every navigation is refused, and a tapped link is
// handed to the client's link opener instead.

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
    Q_INVOKABLE bool admit(const QUrl& url, bool mainFrame);

signals:
    void documentChanged();

private:
    QString m_html;
    bool m_dark = false;
    mutable std::optional<QString> m_document;
    bool m_loaded = false;
};

}  // namespace qel
