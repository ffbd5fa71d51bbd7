#pragma once
// A web view as the client's pages drive it: load an address or an HTML
// text, reload, and the navigation reports of its main frame.
// QuickWebPageView drives a QML WebEngineView; tests use a stand-in.

#include <QObject>
#include <QPointer>
#include <QUrl>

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
    // Whether the documents loaded from now on run their scripts.
    virtual void setScriptsEnabled(bool) {}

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
    // A navigation of this view turned into a download, which the view
    // refused: the document shown stays, and its navigation started but
    // ends with neither a finish nor a failure.
    void downloadRefused(const QUrl& url);
};

// A main-frame load report as the web view gives it: its status and, for a
// failure, the error's domain and code. The values are the web engine's.
struct WebLoadInfo {
    enum Status { startedStatus = 0, stoppedStatus = 1, succeededStatus = 2, failedStatus = 3 };
    // The domain of an error the server answered with an HTTP status.
    static constexpr int httpStatusCodeDomain = 7;

    int status = startedStatus;
    int errorDomain = 0;
    int errorCode = 0;
};

// What a main-frame load report means to the pages: a start, a finish, a
// failure, or nothing (a load stopped or aborted, as when another load
// replaces it).
enum class WebLoadReport { started, finished, failed, none };
WebLoadReport classifyLoad(const WebLoadInfo& info);

// The view's QML type forwards each load report as plain values:
//   signal loadReported(int status, url url, int errorDomain, int errorCode, string errorString)
// so that no web engine type crosses into C++ (the client links no web
// engine; it is loaded with its QML module when a web view is made).
class QuickWebPageView final : public WebPageView {
    Q_OBJECT
public:
    explicit QuickWebPageView(QObject* webEngineView, QObject* parent = nullptr);

    void load(const QUrl& url) override;
    void loadHtml(const QString& html) override;
    void reload() override;
    void setScriptsEnabled(bool enabled) override;

    QObject* view() const { return m_view; }

private slots:
    void onLoadReported(int status, const QUrl& url, int errorDomain, int errorCode, const QString& errorString);
    void onDownloadRequested(QObject* download);

private:
    QPointer<QObject> m_view;
};

}  // namespace qel
