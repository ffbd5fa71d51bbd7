#pragma once
// The real client program signed in as a guest (the session stored in its
// files, so it starts on home) against the local service on the client's
// development address, with the moves a user makes: open the drawer, click,
// press keys, wait for the router to stand still.

#include "service/operator_service.h"
#include "support/client_process.h"
#include "support/guest_session.h"

#include <QJsonArray>
#include <QtTest>

namespace qel::test {

constexpr quint16 kPathsServicePort = 18080;  // the development build's plain-HTTP service address

struct PathsClient {
    service::OperatorService service;
    ClientProcess client;

    // Starts the service (no home notice unless the caller gives one) and
    // the client on home, with extra in its environment; false, with the
    // reason logged, when either fails.
    bool start(const QProcessEnvironment& extra = {})
    {
        if (!service.start(kPathsServicePort)) {
            qWarning() << "the local service cannot listen on 127.0.0.1:18080";
            return false;
        }
        if (!storeGuestSession(client.supportDir(), service.baseUrl()))
            return false;
        QProcessEnvironment env = extra;
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        if (!client.start(QStringLiteral(QEL_BIN_DIR "/qel"), env) || !client.waitFor(QStringLiteral("homePage"), 60'000) ||
            !settled()) {
            log();
            return false;
        }
        return true;
    }

    // The client's log without its debug lines (the end of it); "" so it
    // can stand as a failure message.
    const char* log()
    {
        QByteArrayList kept;
        for (const QByteArray& line : client.output().split('\n'))
            if (!line.contains("[DEBUG]"))
                kept << line;
        qWarning().noquote() << kept.mid(qMax(0, kept.size() - 40)).join('\n');
        return "see the client's log above";
    }

    // No page sliding or fading, the start-up curtain gone.
    bool settled()
    {
        return client.waitUntil(
            [&] {
                return !client.visible(QStringLiteral("splashCurtain")) &&
                       !client.get(QStringLiteral("routerView"), QStringLiteral("busy")).toBool();
            },
            20'000);
    }
    // Clicks once the window stands still and the item takes clicks.
    bool tap(const QString& item)
    {
        const bool ready = client.waitUntil([&] { return settled() && client.enabled(item); }, 20'000);
        if (ready && client.click(item))
            return true;
        qWarning().noquote() << "cannot click" << item << ":" << client.lastError();
        return false;
    }
    // Waits until the router shows the path and stands still.
    bool reaches(const QString& path, int ms = 20'000)
    {
        return client.waitUntil([&] { return client.routePath() == path; }, ms) && settled();
    }
    // Opens home's drawer with the header's menu button.
    bool openDrawer()
    {
        return tap(QStringLiteral("menuButton")) &&
               client.waitUntil([&] { return client.get(QStringLiteral("homePage"), QStringLiteral("drawerOpen")).toBool(); },
                                10'000);
    }
    // On the membership page: the first plan, with the first payment channel
    // (chosen for the user), ready to buy.
    bool chooseFirstPlan()
    {
        const auto selected = [&](const QString& item) {
            return client.waitUntil([&] { return client.get(item, QStringLiteral("selected")).toBool(); }, 10'000);
        };
        return tap(QStringLiteral("packageCard_0")) && selected(QStringLiteral("packageCard_0")) &&
               selected(QStringLiteral("channelChip_0"));
    }
    // The router's call with one text ("go", "push").
    bool navigate(const QString& call, const QString& location)
    {
        return client
            .send({{QStringLiteral("singleton"), QStringLiteral("Qel.Router/Navigation")},
                   {QStringLiteral("call"), call},
                   {QStringLiteral("arg"), location}})
            .value(QStringLiteral("ok"))
            .toBool();
    }
    // The signals the shown page of a route declares: name, type, connected.
    QJsonArray signalsOf(const QString& routeName)
    {
        return client.send({{QStringLiteral("signals"), QStringLiteral("route_") + routeName}})
            .value(QStringLiteral("signals"))
            .toArray();
    }
    QStringList declaredSignals(const QString& routeName)
    {
        QStringList out;
        for (const QJsonValue& v : signalsOf(routeName))
            out << v.toObject().value(QStringLiteral("name")).toString();
        return out;
    }
    // Those for leaving or finishing that nothing listens to, as "name (type)".
    QStringList unconnectedLeavingSignals(const QString& routeName)
    {
        static const QRegularExpression leaving(QStringLiteral("back|close|leave|finish|done|dismiss|exit|cancel"),
                                                QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        for (const QJsonValue& v : signalsOf(routeName)) {
            const QJsonObject s = v.toObject();
            const QString name = s.value(QStringLiteral("name")).toString();
            if (leaving.match(name).hasMatch() && !s.value(QStringLiteral("connected")).toBool())
                out << name + QStringLiteral(" (") + s.value(QStringLiteral("type")).toString() + u')';
        }
        return out;
    }
};

}  // namespace qel::test
