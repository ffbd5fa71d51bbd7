#pragma once
// Tests of the real client program: the system's browser as a script that
// notes each address the client hands it, and the visit a user then makes
// to such a page (one GET with this process's events running, as the local
// service may answer from here too).

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace qel::test {

// The status of one GET, 0 when none came.
inline int fetch(const QUrl& address, const QNetworkProxy& proxy = QNetworkProxy(QNetworkProxy::NoProxy))
{
    QNetworkAccessManager manager;
    manager.setProxy(proxy);
    QNetworkReply* reply = manager.get(QNetworkRequest(address));
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(20'000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

class RecordingBrowser {
public:
    // Writes the script and names it the browser in env; false when it
    // cannot be written.
    bool install(QProcessEnvironment& env)
    {
        const QString browser = m_dir.filePath(QStringLiteral("browser"));
        QFile script(browser);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedFile().toUtf8() + "'\n");
        script.close();
        if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        env.insert(QStringLiteral("BROWSER"), browser);
        env.insert(QStringLiteral("DEFAULT_BROWSER"), browser);
        return true;
    }

    // The addresses handed over so far, in order.
    QStringList opened() const
    {
        QFile f(openedFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString openedFile() const { return m_dir.filePath(QStringLiteral("opened")); }

    QTemporaryDir m_dir;
};

}  // namespace qel::test
