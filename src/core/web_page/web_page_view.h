#pragma once
// A web view as the client's pages drive it: load an address or an HTML
// text, reload, and the navigation reports of its main frame.
// QuickWebPageView drives a QML WebEngineView; tests use a stand-in.

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWebEngineLoadingInfo;

namespace qel {

class WebPageView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void load(const QUrl& url) = 0;
    // Shows `html` as a document (relative references resolve nowhere).
    virtual void loadHtml(const QString& html) = 0;
    // Loads the current document again.
    virtual void reload() = 0;

signals:
    // The main frame started a new document.
    void pageStarted(const QUrl& url);
    void progressed();
    void urlChanged();
    // The main frame's document finished loading. A document the server
    // sent with an error status counts as loaded: the page shows what the
    // server sent.
    void pageFinished();
    // The main frame's navigation failed (no answer, refused, ...).
    void pageFailed(const QString& description);
};

// What a main-frame load report means to the pages: a start, a finish, a
// failure, or nothing (a load stopped or aborted, as when another load
// replaces it).
enum class WebLoadReport { started, finished, failed, none };
WebLoadReport classifyLoad(const QWebEngineLoadingInfo& info);

class QuickWebPageView final : public WebPageView {
    Q_OBJECT
public:
    explicit QuickWebPageView(QObject* webEngineView, QObject* parent = nullptr);

    void load(const QUrl& url) override;
    void loadHtml(const QString& html) override;
    void reload() override;

    QObject* view() const { return m_view; }

private slots:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);

private:
    QPointer<QObject> m_view;
};

}  // namespace qel
