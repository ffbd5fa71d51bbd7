#pragma once
// Tests: a web site on 127.0.0.1 for the client's web views to load, in the
// test's own process: fixed pages by path (a page may come as a download),
// and every request it got with its query, so a test follows what the pages
// do (each reports to "/report?<kind>=<value>") and what the client asked for.

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <map>

namespace qel::test {

class PageHost : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QString path;
        QUrlQuery query;
    };

    PageHost()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            qFatal("the page host did not start");
        connect(this, &QTcpServer::newConnection, this, &PageHost::accept);
    }

    void page(const QString& path, const QByteArray& html) { m_pages[path] = {html, {}}; }
    // Answered as a file to save, not a page to show.
    void download(const QString& path, const QByteArray& bytes)
    {
        m_pages[path] = {bytes, "Content-Type: application/octet-stream\r\n"
                                "Content-Disposition: attachment; filename=\"report.bin\"\r\n"};
    }
    QString url(const QString& pathAndQuery) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(pathAndQuery);
    }

    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requests(const QString& path) const
    {
        QList<Request> out;
        for (const Request& r : m_requests)
            if (r.path == path)
                out << r;
        return out;
    }
    // The values the pages reported under `kind`, oldest first.
    QStringList reports(const QString& kind) const
    {
        QStringList out;
        for (const Request& r : requests(QStringLiteral("/report")))
            if (r.query.hasQueryItem(kind))
                out << r.query.queryItemValue(kind, QUrl::FullyDecoded);
        return out;
    }

private:
    struct Page {
        QByteArray body;
        QByteArray headers;
    };

    void accept()
    {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                QByteArray& buffer = m_buffers[socket];
                buffer += socket->readAll();
                if (!buffer.contains("\r\n\r\n"))
                    return;
                const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
                m_buffers.erase(socket);
                const QUrl target(QString::fromUtf8(line.value(1)));
                m_requests.append({target.path(), QUrlQuery(target)});
                const auto it = m_pages.find(target.path());
                const Page page = it == m_pages.end() ? Page{"not found", {}} : it->second;
                socket->write((it == m_pages.end() ? QByteArray("HTTP/1.1 404 Not Found\r\n")
                                                   : QByteArray("HTTP/1.1 200 OK\r\n")) +
                              (page.headers.isEmpty() ? QByteArray("Content-Type: text/html; charset=utf-8\r\n")
                                                      : page.headers) +
                              "Cache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(page.body.size()) + "\r\n\r\n" + page.body);
                socket->disconnectFromHost();
            });
        }
    }

    std::map<QString, Page> m_pages;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};

}  // namespace qel::test
