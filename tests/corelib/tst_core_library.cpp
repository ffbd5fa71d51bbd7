// The built core library, loaded by path and driven as the client drives it:
// from plain threads, several at once, with real loopback traffic through its proxy.
#include "core_fixtures.h"
#include "core_library.h"
#include "loopback_server.h"
#include "test_certificate.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// These are keys that keep the message streams apart in the collector, not TCP ports. The first is
// given to the core at setup, the other two when a command client is started.
constexpr int64_t kStatusPort = 7;
constexpr int64_t kTrafficPort = 101;
constexpr int64_t kGroupsPort = 113;

// With exceptions switched off, broken text gives a discarded value that is neither object nor
// array, so callers test the type instead of catching.
ordered_json decode(const std::string &text) { return ordered_json::parse(text, nullptr, false); }

// Gives one name per message. A text without a string "status" appears whole in angle brackets, so
// a comparison of the list fails and shows it rather than passing over it.
std::vector<std::string> statusNames(const std::vector<std::string> &messages) {
    std::vector<std::string> names;
    for (const auto &message : messages) {
        const auto event = decode(message);
        names.push_back(event.is_object() && event.contains("status") && event["status"].is_string()
                            ? event["status"].get<std::string>()
                            : "<" + message + ">");
    }
    return names;
}

bool contains(const std::vector<std::string> &names, const std::string &name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// An empty result means success, so an error text must be non-empty as well as free of line
// breaks.
bool isOneLine(const std::string &text) { return text.find('\n') == std::string::npos && !text.empty(); }

// Restores an environment variable when the scope ends.
struct EnvSwitch {
    QByteArray name;
    EnvSwitch(const char *n, const QByteArray &value) : name(n) { qputenv(n, value); }
    // The variable is removed even when a failed check leaves the test early. cleanup() runs after
    // this scope has ended, so its setup call no longer finds the switch.
    ~EnvSwitch() { qunsetenv(name.constData()); }
};

} // namespace

// The tests share one loaded core, one message collector and two local servers, made once in
// initTestCase(). cleanup() runs after each test function and each data row, stops the core and
// empties the message lists, so a test can count on a stopped core and no old messages.
class TestCoreLibrary : public QObject {
    Q_OBJECT

private:
    CoreLibrary m_core;
    MessageCollector m_messages;
    // A member rather than a local, so the pointer handed to setupOnce stays valid for all the
    // tests.
    QelCoreMessenger m_messenger{};
    QTemporaryDir m_dir;
    uint16_t m_proxyPort = 0;
    TestCertificate m_certificate;
    std::unique_ptr<LoopbackServer> m_http;
    std::unique_ptr<LoopbackServer> m_https;
    QString m_configPath;

    std::string path(const QString &name) const { return m_dir.filePath(name).toStdString(); }

    std::string setupCore() {
        return m_core.callSetup(path("base"), path("work"), path("tmp"), kStatusPort);
    }

    // Checks a configuration through parse, as the client stores a profile.
    QString storeConfig(const std::string &text, const QString &name) {
        // The text goes to a temporary file, and parse puts the checked configuration at `final`.
        // An empty path tells the caller that writing or checking failed.
        const QString temp = m_dir.filePath(name + ".tmp");
        const QString final = m_dir.filePath(QStringLiteral("work/configs/") + name + ".json");
        if (!CoreFixtures::writeFile(temp, text))
            return {};
        const std::string error = m_core.callParse(final.toStdString(), temp.toStdString());
        return error.empty() ? final : QString();
    }

    // Searches everything collected on the status port, so a status from an earlier run satisfies
    // it too unless the list was cleared before.
    bool waitForStatus(const std::string &status, int timeoutMs = 10000) {
        return m_messages.waitFor(kStatusPort, [&](const auto &m) { return contains(statusNames(m), status); },
                                  timeoutMs);
    }

    // Clears the statuses once the core runs, so a test that goes on from here sees only what its
    // own steps cause.
    void startRunning(const QString &configPath) {
        QCOMPARE(m_core.callStart(configPath.toStdString()), std::string());
        QVERIFY(waitForStatus("Started"));
        m_messages.clear(kStatusPort);
    }

    // The last traffic report that satisfies `done`, waiting for one.
    std::optional<ordered_json> waitForTraffic(const std::function<bool(const ordered_json &)> &done) {
        // The collector runs the lambda again whenever it is woken, over all reports so far, so
        // one that came before this call can match. Later matches overwrite earlier ones. On a
        // time-out the result is empty.
        std::optional<ordered_json> found;
        m_messages.waitFor(kTrafficPort, [&](const auto &messages) {
            for (const auto &message : messages) {
                const auto report = decode(message);
                if (report.is_object() && done(report))
                    found = report;
            }
            return found.has_value();
        });
        return found;
    }

    // Works like waitForTraffic(), but a groups message is a JSON array with one entry per group,
    // where a traffic report is an object.
    std::optional<ordered_json> waitForGroups(const std::function<bool(const ordered_json &)> &done) {
        std::optional<ordered_json> found;
        m_messages.waitFor(kGroupsPort, [&](const auto &messages) {
            for (const auto &message : messages) {
                const auto groups = decode(message);
                if (groups.is_array() && done(groups))
                    found = groups;
            }
            return found.has_value();
        });
        return found;
    }

private slots:
    // The order matters: the library must be loaded before a pointer is called, the messenger is
    // handed over before the setup that names the status port, and the setup comes before the
    // first parse.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_core.load(error), qPrintable(error));
        m_messenger = m_messages.messenger();
        m_core.setupOnce(&m_messenger);
        QCOMPARE(setupCore(), std::string());

        m_proxyPort = CoreFixtures::freePort();
        // Keeps this suite off the fixed port that the default-port test serves on, so the two do
        // not collide.
        QVERIFY(m_proxyPort != 0 && m_proxyPort != 13334);
        m_certificate = TestCertificate::generate();
        QVERIFY(!m_certificate.certificatePem.isEmpty());
        // The two body sizes differ, so an answer from the wrong server shows up in the size
        // check.
        m_http = std::make_unique<LoopbackServer>(100000);
        m_https = std::make_unique<LoopbackServer>(70000, &m_certificate);
        QVERIFY(m_http->listening() && m_https->listening());
        m_configPath = storeConfig(CoreFixtures::generatedConfig(m_proxyPort).dump(), QStringLiteral("generated"));
        QVERIFY(!m_configPath.isEmpty());
    }

    // The lists are cleared last, because callStop on a running core posts statuses that would
    // otherwise show up in the next test.
    void cleanup() {
        QCOMPARE(m_core.callStop(), std::string());
        QCOMPARE(setupCore(), std::string()); // switches back to what the environment says now
        for (int64_t port : {kStatusPort, kTrafficPort, kGroupsPort})
            m_messages.clear(port);
    }

    // Each rejected configuration departs from a good one in a single point, and the row holds a
    // fragment that the error must contain. In the generated configuration the selector is
    // outbound 0 and the mixed inbound is inbound 1, which is what the indexes below rely on.
    void parseChecksConfiguration_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expectedError"); // empty: accepted

        // Builds a fresh configuration for each row, so changes do not add up. Port 24000 is only
        // text here, as these rows never start the core.
        auto with = [](const std::function<void(ordered_json &)> &change) {
            ordered_json config = CoreFixtures::generatedConfig(24000);
            change(config);
            return QByteArray::fromStdString(config.dump());
        };
        QTest::newRow("generated configuration") << with([](ordered_json &) {}) << QString();
        // Accepted rows must come back byte for byte, so this one also shows that keys the check
        // does not know are kept.
        QTest::newRow("unknown and legacy keys") << with([](ordered_json &c) {
            c["route"] = {{"rules", ordered_json::array()}};
            c["outbounds"][6]["flow"] = "xtls-rprx-vision";
            c["inbounds"][1]["domain_strategy"] = "prefer_ipv4";
        }) << QString();
        QTest::newRow("urltest group") << with([](ordered_json &c) {
            c["outbounds"].push_back({{"type", "urltest"}, {"tag", "auto"}, {"outbounds", {"us-1", "direct"}}});
        }) << QString();
        QTest::newRow("not JSON") << QByteArray("{\"outbounds\": [") << QStringLiteral("not valid JSON");
        QTest::newRow("not an object") << QByteArray("[1, 2]") << QStringLiteral("not a JSON object");
        QTest::newRow("no outbounds") << with([](ordered_json &c) { c.erase("outbounds"); })
                                      << QStringLiteral("\"outbounds\"");
        QTest::newRow("outbounds not a list") << with([](ordered_json &c) { c["outbounds"] = ordered_json::object(); })
                                              << QStringLiteral("\"outbounds\"");
        QTest::newRow("outbound without tag") << with([](ordered_json &c) { c["outbounds"][2].erase("tag"); })
                                              << QStringLiteral("no \"tag\"");
        QTest::newRow("tag used twice") << with([](ordered_json &c) { c["outbounds"][4]["tag"] = "direct"; })
                                        << QStringLiteral("used twice");
        // Removing element 1 leaves no mixed inbound, while the next row appends a copy of it to
        // get two; both must give the same error.
        QTest::newRow("no mixed inbound") << with([](ordered_json &c) { c["inbounds"].erase(1); })
                                          << QStringLiteral("exactly one inbound of type \"mixed\"");
        QTest::newRow("two mixed inbounds") << with([](ordered_json &c) { c["inbounds"].push_back(c["inbounds"][1]); })
                                            << QStringLiteral("exactly one inbound of type \"mixed\"");
        QTest::newRow("mixed without listen") << with([](ordered_json &c) { c["inbounds"][1].erase("listen"); })
                                              << QStringLiteral("\"listen\"");
        QTest::newRow("mixed without port") << with([](ordered_json &c) { c["inbounds"][1].erase("listen_port"); })
                                            << QStringLiteral("\"listen_port\"");
        // One above 65535, the highest port.
        QTest::newRow("port out of range") << with([](ordered_json &c) { c["inbounds"][1]["listen_port"] = 65536; })
                                           << QStringLiteral("\"listen_port\"");
        QTest::newRow("listen beyond loopback") << with([](ordered_json &c) { c["inbounds"][1]["listen"] = "0.0.0.0"; })
                                                << QStringLiteral("loopback");
        QTest::newRow("no selector") << with([](ordered_json &c) { c["outbounds"].erase(0); })
                                     << QStringLiteral("\"selector\"");
        // "de-2" is not the tag of any outbound. The next row names "direct", which does exist but
        // is not a member of the selector, and so expects a different error.
        QTest::newRow("default names no outbound") << with([](ordered_json &c) { c["outbounds"][0]["default"] = "de-2"; })
                                                   << QStringLiteral("default");
        QTest::newRow("default outside the group") << with([](ordered_json &c) { c["outbounds"][0]["default"] = "direct"; })
                                                   << QStringLiteral("not one of its outbounds");
        QTest::newRow("member names no outbound") << with([](ordered_json &c) { c["outbounds"][0]["outbounds"] = {"de-2"}; })
                                                  << QStringLiteral("unknown outbound");
    }

    void parseChecksConfiguration() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expectedError);
        const QString temp = m_dir.filePath(QStringLiteral("parse.tmp"));
        const QString final = m_dir.filePath(QStringLiteral("parsed/final.json"));
        // Removes what an earlier row wrote, so the existence check at the end speaks for this
        // call alone. Nothing here creates the "parsed" directory, so an accepted parse has to do
        // that.
        QFile::remove(final);
        QVERIFY(CoreFixtures::writeFile(temp, text.toStdString()));

        const std::string error = m_core.callParse(final.toStdString(), temp.toStdString());

        if (expectedError.isEmpty()) {
            QCOMPARE(error, std::string());
            QFile written(final);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), text);
        } else {
            QVERIFY2(isOneLine(error), error.c_str());
            QVERIFY2(QString::fromStdString(error).contains(expectedError), error.c_str());
            // A refused configuration must leave no file behind at the final path.
            QVERIFY(!QFile::exists(final));
        }
    }

    void parseWithoutTemporaryFileFails() {
        const std::string error = m_core.callParse(path("never.json"), path("missing.tmp"));
        // The error has to name the file that could not be read.
        QVERIFY2(isOneLine(error) && error.find("missing.tmp") != std::string::npos, error.c_str());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.json"))));
    }

    void changeConfigOptions_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        // As with the configurations, each row changes a fresh full record in one point.
        const auto record = [](const std::function<void(ordered_json &)> &change) {
            ordered_json options = CoreFixtures::optionRecord("http://127.0.0.1:9/generate_204");
            change(options);
            return QByteArray::fromStdString(options.dump());
        };
        QTest::newRow("full record") << record([](ordered_json &) {}) << true;
        QTest::newRow("not JSON") << QByteArray("{\"region\":") << false;
        QTest::newRow("not an object") << QByteArray("[]") << false;
        QTest::newRow("test address not a text") << record([](ordered_json &o) { o["connection-test-url"] = 5; }) << false;
        // The right number in the wrong JSON type is refused; the next row has the right type with
        // a value no port can take.
        QTest::newRow("port as text") << record([](ordered_json &o) { o["mixed-port"] = "13334"; }) << false;
        QTest::newRow("port out of range") << record([](ordered_json &o) { o["mixed-port"] = 0; }) << false;
        QTest::newRow("rules not a list") << record([](ordered_json &o) { o["rules"] = ordered_json::object(); }) << false;
        QTest::newRow("warp not an object") << record([](ordered_json &o) { o["warp"] = "on"; }) << false;
    }

    void changeConfigOptions() {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        const std::string error = m_core.callChangeOptions(text.toStdString());
        if (accepted)
            QCOMPARE(error, std::string());
        else
            QVERIFY2(isOneLine(error), error.c_str());
    }

    void startAndStopPostStatusesAndFreeThePort() {
        QCOMPARE(m_core.callStart(m_configPath.toStdString()), std::string());
        QVERIFY(waitForStatus("Started"));
        // The temporary server fails to listen because the address is taken, which shows that the
        // proxy really holds the port.
        QVERIFY(!QTcpServer().listen(QHostAddress::LocalHost, m_proxyPort)); // the proxy holds it
        // A second start is refused through its return text and posts nothing: the status list
        // below still shows a single run.
        QCOMPARE(m_core.callStart(m_configPath.toStdString()).empty(), false); // already running

        QCOMPARE(m_core.callStop(), std::string());
        QTcpServer again;
        QVERIFY2(again.listen(QHostAddress::LocalHost, m_proxyPort), "the port is free as soon as stop returns");
        again.close();

        const auto messages = m_messages.messages(kStatusPort);
        // The list is compared whole, so a missing, repeated or misplaced status fails the test.
        QCOMPARE(statusNames(messages), (std::vector<std::string>{"Starting", "Started", "Stopping", "Stopped"}));
        for (const auto &message : messages) {
            const auto event = decode(message);
            // The three keys are status, alert and message; in a run without failure the last two
            // are null.
            QVERIFY2(event.is_object() && event.size() == 3, message.c_str());
            QVERIFY(event["alert"].is_null() && event["message"].is_null());
        }
        QCOMPARE(m_core.callStop(), std::string()); // stopping a stopped core is fine and says nothing
        // The same count as before shows that the second stop posted no status.
        QCOMPARE(m_messages.messages(kStatusPort).size(), messages.size());

        QFile log(m_dir.filePath(QStringLiteral("work/box.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logText = log.readAll();
        QVERIFY(logText.contains("started") && logText.contains("stopped"));
        QVERIFY(!logText.contains("b831381d")); // nothing of the configuration's credentials
    }

    // The broken configuration is written straight to its file without going through parse, so the
    // start itself has to find the fault.
    void startFailureEndsInStoppedWithAlert_data() {
        QTest::addColumn<QString>("configName");
        QTest::addColumn<QByteArray>("configText"); // null: no file at all
        QTest::addColumn<bool>("occupyPort");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("messagePart");
        // Blanks and a line break count as empty, with the same alert as a file that does not
        // exist.
        QTest::newRow("empty file") << "empty" << QByteArray("  \n") << false << "EmptyConfiguration" << "empty";
        QTest::newRow("missing file") << "missing" << QByteArray() << false << "EmptyConfiguration" << "missing";
        QTest::newRow("broken configuration") << "broken" << QByteArray("{\"outbounds\":[]}") << false
                                              << "CreateService" << "selector";
        // The null text does not mean a missing file here: the name "generated" selects the stored
        // good configuration, and the taken port is what makes the start fail.
        QTest::newRow("port taken") << "generated" << QByteArray() << true << "StartService" << "in use";
    }

    void startFailureEndsInStoppedWithAlert() {
        QFETCH(QString, configName);
        QFETCH(QByteArray, configText);
        QFETCH(bool, occupyPort);
        QFETCH(QString, alert);
        QFETCH(QString, messagePart);
        QString config = m_dir.filePath(configName + ".json");
        // isNull() tells "write no file" from "write an empty text"; isEmpty() would treat them
        // alike.
        if (configName == "generated")
            config = m_configPath;
        else if (!configText.isNull())
            QVERIFY(CoreFixtures::writeFile(config, configText.toStdString()));
        // Declared at function level so that it holds the port until the test ends, through the
        // whole start attempt.
        QTcpServer blocker;
        if (occupyPort)
            QVERIFY(blocker.listen(QHostAddress::LocalHost, m_proxyPort));

        // The call returns the empty text although the start fails: the failure is reported
        // through the Stopped status, with its alert and message.
        QCOMPARE(m_core.callStart(config.toStdString()), std::string());

        QVERIFY(waitForStatus("Stopped"));
        const auto messages = m_messages.messages(kStatusPort);
        QCOMPARE(statusNames(messages), (std::vector<std::string>{"Starting", "Stopped"}));
        const auto stopped = decode(messages.back());
        QCOMPARE(QString::fromStdString(stopped["alert"].get<std::string>()), alert);
        const std::string message = stopped["message"].get<std::string>();
        QVERIFY2(QString::fromStdString(message).contains(messagePart), message.c_str());
        // After a failed start the core counts as stopped, so a command client is refused.
        QVERIFY(!m_core.callStartCommandClient(QEL_CORE_COMMAND_TRAFFIC, kTrafficPort).empty());
    }

    // Sends four downloads through the proxy, http and https over both proxy types, and compares
    // the traffic reports with the bytes that were fetched.
    void proxiesHttpAndHttpsAndCountsTraffic() {
        startRunning(m_configPath);
        QCOMPARE(m_core.callStartCommandClient(QEL_CORE_COMMAND_TRAFFIC, kTrafficPort), std::string());
        const auto first = waitForTraffic([](const ordered_json &) { return true; });
        QVERIFY(first.has_value());
        const std::vector<std::string> keys{"connections-in", "connections-out", "uplink", "downlink", "uplink-total",
                                            "downlink-total"};
        std::vector<std::string> firstKeys;
        for (const auto &item : first->items())
            firstKeys.push_back(item.key());
        // ordered_json keeps the keys as they stood in the text, so their order is checked as well
        // as their names.
        QCOMPARE(firstKeys, keys);
        // The growth is measured from the first report, so the test does not depend on the counter
        // starting at zero.
        const int64_t downBefore = (*first)["downlink-total"].get<int64_t>();

        const QString httpUrl = QStringLiteral("http://127.0.0.1:%1/file").arg(m_http->port());
        const QString httpsUrl = QStringLiteral("https://localhost:%1/file").arg(m_https->port());
        int64_t bodies = 0;
        for (auto type : {QNetworkProxy::HttpProxy, QNetworkProxy::Socks5Proxy}) {
            for (const QString &url : {httpUrl, httpsUrl}) {
                const auto result = CoreFixtures::fetch(type, m_proxyPort, url, m_certificate.certificatePem);
                QVERIFY2(result.error.isEmpty(), qPrintable(url + ": " + result.error));
                QCOMPARE(result.status, 200);
                const size_t expected = url.startsWith("https") ? m_https->bodySize() : m_http->bodySize();
                QCOMPARE(size_t(result.body.size()), expected);
                // Over the four fetches this adds up to 2 * (100000 + 70000) = 340000 bytes.
                bodies += int64_t(expected);
            }
        }

        // The totals grow by the bytes moved (bodies plus headers and TLS framing),
        // a report shows a download rate, and the rates fall back to zero when idle.
        const auto moved = waitForTraffic([&](const ordered_json &r) {
            return r["downlink-total"].get<int64_t>() - downBefore >= bodies;
        });
        QVERIFY(moved.has_value());
        const int64_t grown = (*moved)["downlink-total"].get<int64_t>() - downBefore;
        // Allows 32768 bytes for headers and TLS framing, so growth must lie between 340000 and
        // 372768. Counting the bodies twice would go far beyond that.
        QVERIFY2(grown <= bodies + 32 * 1024, qPrintable(QString::number(grown)));
        QVERIFY((*moved)["uplink-total"].get<int64_t>() > 0);
        // Reports already collected are searched too, so a short burst is found even if the rate
        // has dropped again by now.
        QVERIFY(waitForTraffic([](const ordered_json &r) { return r["downlink"].get<int64_t>() > 0; }).has_value());
        // Zero rate alone would match the idle reports from before the downloads; asking for the
        // full total as well pins it to the time after them.
        QVERIFY(waitForTraffic([&](const ordered_json &r) {
                    return r["downlink"].get<int64_t>() == 0 && r["downlink-total"].get<int64_t>() - downBefore >= bodies;
                }).has_value());

        QCOMPARE(m_core.callStopCommandClient(QEL_CORE_COMMAND_TRAFFIC), std::string());
        const size_t reports = m_messages.messages(kTrafficPort).size();
        // Here the time-out is the wanted outcome: no further report may arrive within 1.5 seconds
        // once the client is stopped.
        QVERIFY(!m_messages.waitFor(kTrafficPort, [&](const auto &m) { return m.size() > reports; }, 1500));
    }

    // Speaks to the proxy over a raw socket, because a CONNECT tunnel stays open until the test
    // closes it and the counts can be seen at a steady value.
    void openConnectionsAreCounted() {
        startRunning(m_configPath);
        QCOMPARE(m_core.callStartCommandClient(QEL_CORE_COMMAND_TRAFFIC, kTrafficPort), std::string());
        QTcpSocket tunnel;
        tunnel.connectToHost(QHostAddress::LocalHost, m_proxyPort);
        QVERIFY(tunnel.waitForConnected(5000));
        tunnel.write(QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").arg(m_http->port()).toLatin1());
        QVERIFY(tunnel.waitForReadyRead(5000));
        QVERIFY(tunnel.readAll().startsWith("HTTP/1.1 200"));

        // One tunnel counts on both sides: the client's connection in, and the proxy's connection
        // to the server out.
        QVERIFY(waitForTraffic([](const ordered_json &r) {
                    return r["connections-in"] == 1 && r["connections-out"] == 1;
                }).has_value());
        tunnel.close();
        // Without this, an idle report from before the tunnel was opened could satisfy the wait
        // for zeros.
        m_messages.clear(kTrafficPort);
        QVERIFY(waitForTraffic([](const ordered_json &r) {
                    return r["connections-in"] == 0 && r["connections-out"] == 0 && r["uplink"] == 0 &&
                           r["downlink"] == 0;
                }).has_value());

        // Idle, the report would say the same again: it is not sent (the
        // reporting thread sleeps) until a connection opens.
        const size_t reports = m_messages.messages(kTrafficPort).size();
        // Passes by timing out: no new report within 2.5 seconds.
        QVERIFY(!m_messages.waitFor(kTrafficPort, [&](const auto &m) { return m.size() > reports; }, 2500));
        QTcpSocket next;
        next.connectToHost(QHostAddress::LocalHost, m_proxyPort);
        QVERIFY(next.waitForConnected(5000));
        // The new socket sends no request, so connecting alone must wake the reporting and count
        // as an incoming connection.
        QVERIFY(waitForTraffic([](const ordered_json &r) { return r["connections-in"] == 1; }).has_value());
    }

    void groupsAndUrlTest() {
        ordered_json config = CoreFixtures::generatedConfig(m_proxyPort);
        // Appended last, so it is reported after the selector: index 1 in the groups message, with
        // "block" as item 0 and "us-1" as item 1.
        config["outbounds"].push_back({{"type", "urltest"}, {"tag", "auto"}, {"outbounds", {"block", "us-1"}}});
        startRunning(storeConfig(config.dump(), QStringLiteral("with-auto")));
        QCOMPARE(m_core.callStartCommandClient(QEL_CORE_COMMAND_GROUPS, kGroupsPort), std::string());

        const auto groups = waitForGroups([](const ordered_json &) { return true; });
        QVERIFY(groups.has_value());
        const ordered_json expected = ordered_json::parse(R"([
            {"tag":"select","type":"selector","selected":"us-1",
             "items":[{"tag":"us-1","type":"vless","url-test-delay":0}]},
            {"tag":"auto","type":"urltest","selected":"block",
             "items":[{"tag":"block","type":"block","url-test-delay":0},{"tag":"us-1","type":"vless","url-test-delay":0}]}
        ])");
        // Compared as text, so key order counts. Before a check the delays are 0 and the urltest
        // group shows its first member, "block", as selected.
        QCOMPARE(QString::fromStdString(groups->dump()), QString::fromStdString(expected.dump()));

        const std::string checkUrl = "http://127.0.0.1:" + std::to_string(m_http->port()) + "/generate_204";
        // The option record carries the address that the check fetches, so it has to be in place
        // before callUrlTest.
        QCOMPARE(m_core.callChangeOptions(CoreFixtures::optionRecord(checkUrl).dump()), std::string());
        QCOMPARE(m_core.callUrlTest("auto"), std::string());
        // A failed check is also above zero, so the range check below is what tells a real answer
        // from a failure.
        const auto tested = waitForGroups([](const ordered_json &g) {
            return g[1]["items"][1]["url-test-delay"].get<int64_t>() > 0;
        });
        QVERIFY(tested.has_value());
        const int64_t delay = (*tested)[1]["items"][1]["url-test-delay"].get<int64_t>();
        QVERIFY(delay >= 1 && delay < QEL_CORE_FAILED_DELAY);
        // Taken from the same report as the delay of "us-1", so both members' results must be in
        // it.
        QCOMPARE((*tested)[1]["items"][0]["url-test-delay"].get<int64_t>(), int64_t(QEL_CORE_FAILED_DELAY));
        QCOMPARE((*tested)[1]["selected"].get<std::string>(), std::string("us-1")); // the member that answered
        QVERIFY(contains(m_http->paths(), "/generate_204"));

        // A check address that does not answer records the failed delay.
        const std::string deadUrl = "http://127.0.0.1:" + std::to_string(CoreFixtures::freePort()) + "/generate_204";
        // Nothing listens on the port in this address, so the check cannot connect.
        QCOMPARE(m_core.callChangeOptions(CoreFixtures::optionRecord(deadUrl).dump()), std::string());
        // Drops the reports of the first check, so a match has to come from after the address was
        // changed.
        m_messages.clear(kGroupsPort);
        QCOMPARE(m_core.callUrlTest("select"), std::string());
        QVERIFY(waitForGroups([](const ordered_json &g) {
                    return g[0]["items"][0]["url-test-delay"] == QEL_CORE_FAILED_DELAY;
                }).has_value());

        // An unknown tag is answered at once in the return text, which has to name it.
        const std::string unknown = m_core.callUrlTest("nope");
        QVERIFY2(isOneLine(unknown) && unknown.find("nope") != std::string::npos, unknown.c_str());
    }

    void commandClientsAnswerErrorWhileStopped() {
        QVERIFY(!m_core.callStartCommandClient(QEL_CORE_COMMAND_TRAFFIC, kTrafficPort).empty());
        QVERIFY(!m_core.callStartCommandClient(QEL_CORE_COMMAND_GROUPS, kGroupsPort).empty());
        QVERIFY(!m_core.callUrlTest("select").empty());
        QVERIFY(!m_core.callStartCommandClient(7, kTrafficPort).empty());
        // Unlike a start, stopping a client is no error when the core is stopped.
        QCOMPARE(m_core.callStopCommandClient(QEL_CORE_COMMAND_GROUPS), std::string());
    }

    void restartKeepsCommandClients() {
        startRunning(m_configPath);
        QCOMPARE(m_core.callStartCommandClient(QEL_CORE_COMMAND_GROUPS, kGroupsPort), std::string());
        // Whatever arrives from here on comes after the first report, and the client is not
        // started again, so a groups message after the restart shows that it was kept.
        m_messages.clear(kGroupsPort);
        QCOMPARE(m_core.callRestart(m_configPath.toStdString()), std::string());
        // Read without waiting: callRestart has to return only after the new Started was posted.
        // startRunning() cleared the first run's statuses, so these four belong to the restart.
        QCOMPARE(statusNames(m_messages.messages(kStatusPort)),
                 (std::vector<std::string>{"Stopping", "Stopped", "Starting", "Started"}));
        // This configuration has no urltest group, so the array holds just the selector.
        QVERIFY(waitForGroups([](const ordered_json &g) { return g.size() == 1; }).has_value());

        // A plain stop ends them: nothing more arrives after a new start.
        QCOMPARE(m_core.callStop(), std::string());
        // Emptied after the stop has returned, so a message found at the end could only come from
        // a client that outlived it.
        m_messages.clear(kGroupsPort);
        startRunning(m_configPath);
        QVERIFY(m_messages.messages(kGroupsPort).empty());
    }

    void stopDuringStartWaitsForStart() {
        // Set up again below so that the core takes up the switch, which holds back Started and
        // leaves time for a stop to come in during the start.
        EnvSwitch delay("QEL_CORE_DELAY_STATUS", "Started:300");
        QCOMPARE(setupCore(), std::string());
        // A start text that can't be mistaken for the empty success text. It is read only after
        // join(), so the two threads never touch it at once.
        std::string startResult = "<not returned>";
        std::thread starter([&] { startResult = m_core.callStart(m_configPath.toStdString()); });
        // Makes sure the start is under way. A stop that came first would find a stopped core, do
        // nothing and leave it running.
        QVERIFY(waitForStatus("Starting"));
        const std::string stopResult = m_core.callStop();
        starter.join();
        QCOMPARE(startResult, std::string());
        QCOMPARE(stopResult, std::string());
        // Started comes before Stopping, so the stop neither overtook the start nor cut it short.
        QCOMPARE(statusNames(m_messages.messages(kStatusPort)),
                 (std::vector<std::string>{"Starting", "Started", "Stopping", "Stopped"}));
    }

    void failStartSwitchPostsChosenAlert() {
        // The value is split at the colon: the part before it is expected as the alert, the rest
        // as the message.
        EnvSwitch fail("QEL_CORE_FAIL_START", "RequestVPNPermission:permission refused");
        QCOMPARE(setupCore(), std::string());
        // As with a real failed start, the call itself succeeds and the failure comes as a status.
        QCOMPARE(m_core.callStart(m_configPath.toStdString()), std::string());
        QVERIFY(waitForStatus("Stopped"));
        const auto stopped = decode(m_messages.messages(kStatusPort).back());
        QCOMPARE(stopped["alert"].get<std::string>(), std::string("RequestVPNPermission"));
        QCOMPARE(stopped["message"].get<std::string>(), std::string("permission refused"));
    }

    void dropProxySwitchClosesConnections() {
        EnvSwitch drop("QEL_CORE_DROP_PROXY", "1");
        QCOMPARE(setupCore(), std::string());
        // The core still reports Started with this switch; only connections through the proxy
        // fail.
        startRunning(m_configPath);
        const auto result = CoreFixtures::fetch(QNetworkProxy::HttpProxy, m_proxyPort,
                                                QStringLiteral("http://127.0.0.1:%1/file").arg(m_http->port()));
        QVERIFY(!result.error.isEmpty());
    }

    // Runs 200 rounds in which four threads at once start or restart, stop, use command clients
    // and send a request. Which call wins is left open. The test asks that no result is null, that
    // the port ends up free and that the statuses form a possible sequence.
    void concurrentStartStopNeverCrashes() {
        const std::string checkUrl = "http://127.0.0.1:" + std::to_string(m_http->port()) + "/generate_204";
        QCOMPARE(m_core.callChangeOptions(CoreFixtures::optionRecord(checkUrl).dump()), std::string());
        const std::string config = m_configPath.toStdString();
        const uint16_t proxyPort = m_proxyPort;
        const uint16_t httpPort = m_http->port();
        // Atomic because several threads count into it. Whether a call succeeds depends on the
        // interleaving, so both empty and error texts are accepted and just null is counted.
        std::atomic<int> nullResults{0};
        auto check = [&](const char *result) {
            if (!result)
                ++nullResults;
        };

        for (int round = 0; round < 200; ++round) {
            std::vector<std::thread> threads;
            threads.emplace_back([&] {
                // Each thread passes its own writable copy, ended by a zero. The raw pointers are
                // called instead of the wrappers, which would hide a null result behind a text.
                std::vector<char> p(config.begin(), config.end());
                p.push_back(0);
                // Rounds 0, 3, 6 and so on restart, 67 of the 200; the others do a plain start.
                check(round % 3 == 0 ? m_core.restart(p.data(), 0) : m_core.start(p.data(), 0));
            });
            threads.emplace_back([&] { check(m_core.stop()); });
            threads.emplace_back([&, round] {
                char tag[] = "select";
                // Odd rounds ask for traffic and even ones for groups. The URL test below runs in
                // every tenth round, which is always an even one.
                check(m_core.startCommandClient(round % 2 ? QEL_CORE_COMMAND_TRAFFIC : QEL_CORE_COMMAND_GROUPS, kGroupsPort));
                if (round % 10 == 0)
                    check(m_core.urlTest(tag));
                check(m_core.stopCommandClient(QEL_CORE_COMMAND_TRAFFIC));
            });
            threads.emplace_back([&] {
                // A client in the middle of a request when the proxy goes away.
                QTcpSocket client;
                client.connectToHost(QHostAddress::LocalHost, proxyPort);
                if (client.waitForConnected(1000)) {
                    client.write(QStringLiteral("GET http://127.0.0.1:%1/file HTTP/1.1\r\nHost: x\r\n\r\n")
                                     .arg(httpPort).toLatin1());
                    client.waitForBytesWritten(1000);
                    // The outcome is ignored, since the proxy may vanish at any point of the
                    // request. The short wait keeps the rounds quick.
                    client.waitForReadyRead(100);
                }
            });
            // The calls race within one round only, but the core may be left running or stopped,
            // so the next round begins from either state.
            for (auto &thread : threads)
                thread.join();
        }
        QCOMPARE(nullResults.load(), 0);
        // Brings the core to rest whatever the last round left, so the port and the final status
        // can be checked.
        QCOMPARE(m_core.callStop(), std::string());
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, m_proxyPort));

        // Whatever the interleaving, the statuses tell one consistent story.
        const auto names = statusNames(m_messages.messages(kStatusPort));
        // One full run gives four statuses, so this rules out that the order check below passes on
        // a nearly empty list.
        QVERIFY(names.size() >= 4);
        // The test before left the core stopped and the list empty, so the first status has to be
        // Starting.
        std::string previous = "Stopped";
        for (const auto &name : names) {
            // Lists the allowed steps. Starting may go straight to Stopped, as a failed start
            // does, but Started followed by Starting, for example, has no Stopping between and
            // fails.
            const bool follows = (previous == "Stopped" && name == "Starting") ||
                                 (previous == "Starting" && (name == "Started" || name == "Stopped")) ||
                                 (previous == "Started" && name == "Stopping") ||
                                 (previous == "Stopping" && name == "Stopped");
            QVERIFY2(follows, (previous + " -> " + name).c_str());
            previous = name;
        }
        QCOMPARE(previous, std::string("Stopped"));
    }
};

// Runs the tests under a QCoreApplication, which is enough for sockets and files and needs no
// display.
QTEST_GUILESS_MAIN(TestCoreLibrary)
#include "tst_core_library.moc"
