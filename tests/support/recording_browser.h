#pragma once
// Tests of the real client program: the system's browser, and the desktop's
// opener that takes mail addresses, as a script that notes each address the
// client hands it, and the visit a user then makes to such a page (one GET
// with this process's events running, as the local service may answer from
// here too).

#include <QDir>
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
    // Writes the script, names it the browser in env and puts it first on
    // its PATH as xdg-open; false when it cannot be written.
    bool install(QProcessEnvironment& env)
    {
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        const QString browser = bin + QStringLiteral("/xdg-open");
        if (!QDir().mkpath(bin))
            return false;
        QFile script(browser);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedFile().toUtf8() + "'\n");
        script.close();
        if (!script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        env.insert(QStringLiteral("BROWSER"), browser);
        env.insert(QStringLiteral("DEFAULT_BROWSER"), browser);
        const QString path = env.contains(QStringLiteral("PATH")) ? env.value(QStringLiteral("PATH"))
                                                                   : QString::fromLocal8Bit(qgetenv("PATH"));
        env.insert(QStringLiteral("PATH"), bin + u':' + path);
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
