#pragma once
// A web page's console as the client notes it. What a page writes there is
// page text of any size and content (a token it was handed among it), and a
// page can write it in a loop: each message becomes a diagnostic note (cut,
// escaped and masked, never in the log files; see DiagnosticLog), at most
// kNotesPerSecond a second. The messages beyond are counted, and the count is
// noted before the next note that may go (or when the page ends).

#include "foundation/providers/provider_container.h"

#include <QPointer>
#include <QString>

namespace qel {

class PageConsole {
public:
    static constexpr int kNotesPerSecond = 20;

    // `ref` gives the stored token to mask; `source` names the notes.
    PageConsole(QPointer<ProviderContainer> ref, QString source);
    ~PageConsole();
    PageConsole(const PageConsole&) = delete;
    PageConsole& operator=(const PageConsole&) = delete;

    // One console message: level 0 info, 1 warning, 2 error; the address of
    // the script that wrote it and its line.
    void note(int level, const QString& message, int line, const QString& sourceUrl);

private:
    void noteDropped();

    QPointer<ProviderContainer> m_ref;
    QString m_source;
    bool m_counting = false;
    qint64 m_secondStartMs = 0;
    int m_inSecond = 0;
    qint64 m_dropped = 0;
};

// Connects the console of a QML WebEngineView to `receiver`'s slot with the
// signature `slot`, "name(int,QString,int,QString)" (see
// connectEngineSignal). A view whose console is heard prints nothing itself;
// unheard, it prints each message whole, errors as critical messages (which
// the client logs as errors).
bool connectWebConsole(QObject* webEngineView, QObject* receiver, const char* slot);

}  // namespace qel
