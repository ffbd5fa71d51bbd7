/*
 * Runs an HTTP server on a free loopback port and passes requests through one catch-all handler,
 * which logs the request and then looks its path up in a map. Tests fill that map with answer()
 * and refuse(), where the latest call for a path wins, and read the log back in arrival order. The
 * handler runs from the event loop, so a test has to spin one while it waits for a reply.
 */
#pragma once
// A scripted stand-in of the operator's service on 127.0.0.1 for tests: each
// path answers with a set envelope (or a raw status), every request is kept.

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMap>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

class LoopbackService {
public:
    using Json = nlohmann::ordered_json;

    struct Seen {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QByteArray body;
    };

    LoopbackService()
    {
        m_server.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            const QString path = request.url().path();
            // Logged before the lookup, so requests to paths without an answer are kept too. Every
            // method but POST is recorded as GET.
            m_seen.append({request.method() == QHttpServerRequest::Method::Post ? QByteArray("POST") : QByteArray("GET"),
                           path, request.query(), request.body()});
            const Answer answer = m_answers.value(path, Answer{404, R"({"errCode":404,"msg":"no such path"})"});
            responder.write(answer.body, "application/json", QHttpServerResponder::StatusCode(answer.status));
        });
        // Without a port argument the system picks a free one, so parallel runs don't collide; 0
        // means that listening failed.
        m_port = m_server.listen(QHostAddress::LocalHost);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    bool listening() const { return m_port != 0; }

    void answer(const QString& path, const Json& data)
    {
        m_answers[path] = {200, QByteArray::fromStdString(Json{{"errCode", 0}, {"msg", "ok"}, {"data", data}}.dump())};
    }
    void refuse(const QString& path, int errCode, const QString& msg)
    {
        // A refusal still travels with HTTP status 200: only errCode tells it from a success, and
        // there is no data key.
        m_answers[path] = {200, QByteArray::fromStdString(Json{{"errCode", errCode}, {"msg", msg.toStdString()}}.dump())};
    }

    const QList<Seen>& seen() const { return m_seen; }
    QStringList paths() const
    {
        QStringList out;
        for (const Seen& s : m_seen)
            out << s.path;
        return out;
    }
    void clearSeen() { m_seen.clear(); }

private:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    QHttpServer m_server;
    quint16 m_port = 0;
    QMap<QString, Answer> m_answers;
    QList<Seen> m_seen;
};
