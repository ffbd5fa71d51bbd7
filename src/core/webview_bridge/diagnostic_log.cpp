#include "core/webview_bridge/diagnostic_log.h"

#include "foundation/preferences/general_preferences.h"

#include <QLoggingCategory>
#include <vector>

namespace qel {

Q_LOGGING_CATEGORY(lcDiagnostic, "qel.diagnostic")

namespace {

std::vector<DiagnosticLog::Observer*>& observers()
{
    static std::vector<DiagnosticLog::Observer*> list;
    return list;
}

QString storedToken(const QPointer<ProviderContainer>& ref)
{
    if (!ref)
        return {};
    try {
        return ref->read(Preferences::accessToken)->state().value_or(QString());
    } catch (...) {
        // The store is not loaded yet, so nothing is stored either.
        return {};
    }
}

}  // namespace

DiagnosticLog::Observer::Observer(std::function<void(const DiagnosticNote&)> callback)
    : m_callback(std::move(callback))
{
    observers().push_back(this);
}

DiagnosticLog::Observer::~Observer()
{
    std::erase(observers(), this);
}

QString DiagnosticLog::safeText(const QString& text, const QString& secret)
{
    // Only what can show is looked at: a page's text may be 100 MB, and a
    // copy or a search of all of it would hold the window for seconds. A
    // secret that starts before the cut is still found whole.
    QString masked = text.left(kPageTextLimit + 1 + secret.size());
    if (!secret.isEmpty())
        masked.replace(secret, QStringLiteral("********"));
    QString out;
    out.reserve(std::min(masked.size(), kPageTextLimit) + 1);
    for (const QChar c : std::as_const(masked)) {
        if (out.size() >= kPageTextLimit) {
            // Never half a character.
            if (out.back().isHighSurrogate())
                out.chop(1);
            out.append(u'…');
            break;
        }
        const char16_t u = c.unicode();
        if (u == u'\n')
            out.append(QLatin1String("\\n"));
        else if (u == u'\r')
            out.append(QLatin1String("\\r"));
        else if (u == u'\t')
            out.append(QLatin1String("\\t"));
        else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')));
        else
            out.append(c);
    }
    return out;
}

void DiagnosticLog::write(const QPointer<ProviderContainer>& ref, const QString& source, const QString& message,
                          const QString& error, const QString& stackTrace)
{
    const QString secret = storedToken(ref);
    DiagnosticNote note{source, safeText(message, secret), safeText(error, secret), stackTrace};
    if (note.error.isEmpty())
        qCDebug(lcDiagnostic).noquote() << "[" + note.source + "]" << note.message;
    else
        qCDebug(lcDiagnostic).noquote() << "[" + note.source + "]" << note.message << "|" << note.error << "\n"
                                        << note.stackTrace;
    // A copy: an observer may end its own observation.
    const std::vector<Observer*> current = observers();
    for (Observer* o : current)
        o->m_callback(note);
}

}  // namespace qel
