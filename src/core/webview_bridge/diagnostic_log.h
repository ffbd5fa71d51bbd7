#pragma once
// The developer diagnostic log of the web pages: technical notes about what a
// page posted or did, for someone debugging an activity. The notes go to the
// console through Qt's debug output (category "qel.diagnostic"), never to the
// application's log files.
//
// What a page sends is outside input: before a note is written its text is
// cut to kPageTextLimit characters, control characters are escaped (a page
// cannot forge console lines) and the stored access token is masked.

#include "foundation/providers/provider_container.h"

#include <QPointer>
#include <QString>
#include <functional>

namespace qel {

struct DiagnosticNote {
    QString source;
    QString message;
    QString error;
    QString stackTrace;
};

class DiagnosticLog {
public:
    static constexpr qsizetype kPageTextLimit = 2048;

    // Writes a note under `source` ("JSBridge", "ActivityWebView", ...).
    // `ref` gives the stored access token to mask; without it nothing is
    // masked.
    static void write(const QPointer<ProviderContainer>& ref, const QString& source, const QString& message,
                      const QString& error = {}, const QString& stackTrace = {});

    // The text as a note may show it: the token masked, control characters
    // as \n, \r, \t or \uXXXX, at most kPageTextLimit characters and "…"
    // when cut.
    static QString safeText(const QString& text, const QString& secret = {});

    // Tests: sees every note written while the returned object lives.
    class Observer {
    public:
        explicit Observer(std::function<void(const DiagnosticNote&)> callback);
        ~Observer();
        Observer(const Observer&) = delete;
        Observer& operator=(const Observer&) = delete;

    private:
        std::function<void(const DiagnosticNote&)> m_callback;
        friend class DiagnosticLog;
    };
};

}  // namespace qel
