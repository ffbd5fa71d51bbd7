#pragma once
// The in-app web page: an address (or a server-given HTML text) in a web
// view without any bridge, a progress bar while loading, and an error text
// with a retry when the page fails or takes longer than 45 s.
//
// QML: WebPageModel { title; url; html } and, once its WebEngineView
// exists, webView: view.

#include "core/ui/view_model.h"
#include "core/web_page/web_page_view.h"
#include "core/webview_bridge/page_console.h"
#include "foundation/utils/clock.h"

#include <QUrl>
#include <memory>
#include <optional>

namespace qel {

class WebPageModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY sourceChanged)
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY sourceChanged)
    Q_PROPERTY(QObject* webView READ webViewItem WRITE setWebViewItem NOTIFY webViewChanged)
    // Whether the page runs scripts (on unless set off before it loads).
    Q_PROPERTY(bool scriptsEnabled READ scriptsEnabled WRITE setScriptsEnabled NOTIFY sourceChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    // The error text's key; "" while there is none.
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY stateChanged)
    // Whether the web view may take the palette's background colour.
    Q_PROPERTY(bool tintsWebView READ tintsWebView CONSTANT)

public:
    static constexpr qint64 kLoadLimitMs = 45'000;

    explicit WebPageModel(QObject* parent = nullptr);
    ~WebPageModel() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QString html() const { return m_html; }
    void setHtml(const QString& html);
    QObject* webViewItem() const { return m_webViewItem; }
    void setWebViewItem(QObject* item);
    bool scriptsEnabled() const { return m_scriptsEnabled; }
    void setScriptsEnabled(bool enabled);

    bool loading() const { return m_loading; }
    QString errorKey() const { return m_errorKey; }
    bool tintsWebView() const;
    // The address of the last page start (the given address at first).
    std::optional<QString> rememberedAddress() const { return m_remembered; }

    // Starts loading in `view` (once): the address, else the wrapped HTML in
    // the theme's style of this moment. A page given its address or HTML
    // later (or another one) loads it then.
    void setWebView(std::unique_ptr<WebPageView> view);

    // Clears the error and reloads the current document.
    Q_INVOKABLE void retry();
    // The web view's question for each navigation (see web_navigation.h);
    // the view refuses what this does not admit.
    Q_INVOKABLE bool admitNavigation(const QUrl& url, int navigationType, bool mainFrame);

signals:
    void sourceChanged();
    void webViewChanged();
    void stateChanged();

private slots:
    void noteConsoleMessage(int level, const QString& message, int line, const QString& source);

protected:
    void bind(ProviderContainer&) override {}
    // The address or HTML is known by now: loading may start.
    void componentComplete() override;

private:
    void loadSource();
    void setLoading(bool loading);
    void setError(const QString& key);
    bool isDark() const;

    QString m_url;
    QString m_html;
    bool m_scriptsEnabled = true;
    QPointer<QObject> m_webViewItem;
    std::unique_ptr<WebPageView> m_view;
    bool m_complete = false;
    bool m_loading = true;
    QString m_errorKey;
    std::optional<QString> m_remembered;
    Timer m_loadTimer;
    std::unique_ptr<PageConsole> m_console;
};

}  // namespace qel
