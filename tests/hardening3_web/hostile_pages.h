#pragma once
// Tests and benchmarks: the hostile pages of the third round against the
// client's web views, served by a PageHost, and what is measured of the
// client around them.

#include "hardening3_web/page_host.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace qel::test {

// Every page carries this: report(kind, value) tells the test, and each real
// click says "clicked". A page that sets ARM takes its first real click only
// to say "armed" (a web view takes clicks once it has shown a frame, which
// the test cannot see): the test clicks until the page is armed, then clicks
// for what it tests.
inline const QByteArray kCommon = R"(
<script>
window.report = function (kind, value) {
  fetch('/report?' + kind + '=' + encodeURIComponent(String(value))).catch(function () {});
};
var query = new URLSearchParams(location.search);
window.PAGE = location.pathname + (query.has('n') ? '?n=' + query.get('n') : '');
var armed = false;
document.addEventListener('click', function (e) {
  if (!e.isTrusted) return;
  if (window.ARM && !armed) {
    armed = true;
    e.preventDefault();
    e.stopImmediatePropagation();
    report('armed', PAGE);
    return;
  }
  report('clicked', PAGE);
}, true);
function whenBridge(start) {
  if (window.JSBridge && window.JSBridge.__installed) start();
  else window.addEventListener('JSBridgeReady', start);
}
</script>
)";

inline QByteArray page(const QByteArray& body)
{
    return "<!doctype html><html><body style='margin:0'>" + kCommon + body + "</body></html>";
}

// A button over the whole page.
inline const QByteArray kButton =
    "<button id='b' style='position:fixed;left:0;top:0;width:100%;height:100%'>go</button>";

// The console, flooded: the token first (while the page has the user's
// data), then messages of 1 MB (errors), of 256 KB (warnings) and small
// ones, 32, 32 and 20,000 unless its query says otherwise (mb=, quarter=,
// small=); then a mark every 300 ms to wait for.
inline const QByteArray kFlood = R"(
<script>
function flood(token) {
  if (token) {
    console.error('token=' + token);
    console.warn('token=' + token);
  }
  var count = function (key, fallback) { return Number(query.get(key) || fallback); };
  var mb = 'E'.repeat(1 << 20), quarter = 'W'.repeat(1 << 18);
  for (var i = 0; i < count('mb', 32); i++) console.error(mb);
  for (var i = 0; i < count('quarter', 32); i++) console.warn(quarter);
  for (var i = 0; i < count('small', 20000); i++) console.log('line ' + i);
  report('flooded', PAGE);
  setInterval(function () { console.warn('FLOOD-MARK'); }, 300);
}
window.addEventListener('load', function () {
  if (!window.JSBridge) return flood('');
  JSBridge.call('user.getToken').then(function (r) { flood(r.token); }, function () { flood(''); });
});
</script>
)";

// Opens itself again as an activity, at once and every 250 ms without a
// click, and on a click of its button; reports "<n>:<how>:<outcome>". (A
// click gives the page the user's activation for a few seconds, so a call
// of its timer may take the click's one page before the button does.)
inline const QByteArray kSelfOpener = kButton + R"(
<script>
var n = Number(new URLSearchParams(location.search).get('n') || 0);
function open(how) {
  var route = '/activity?bizCode=self&url=' + encodeURIComponent(location.origin + '/self?n=' + (n + 1));
  JSBridge.call('nav.openNative', { route: route }).then(
    function () { report('open', n + ':' + how + ':ok'); },
    function (e) { report('open', n + ':' + how + ':' + e.code); });
}
document.getElementById('b').onclick = function () { open('click'); };
whenBridge(function () { open('auto'); setInterval(function () { open('auto'); }, 250); });
</script>
)";

// Asks for a signed activity address of a foreign page, in its own place.
inline const QByteArray kAsker = R"(
<script>
whenBridge(function () {
  var route = '/activity?bizCode=foreign&needSignature=1&needLogin=1&url=' +
              encodeURIComponent(location.origin + '/foreign?x=1');
  JSBridge.call('nav.openNative', { route: route, replace: true }).then(
    function () { report('asked', 'ok'); }, function (e) { report('asked', e.code); });
});
</script>
)";

inline const QByteArray kDownloadLink =
    "<script>window.ARM = true;</script>"
    "<a href='/report.bin' style='position:fixed;left:0;top:0;width:100%;height:100%;display:block'>get it</a>";

// The bytes a file got since the last call, from where the last call ended.
class FileTail {
public:
    explicit FileTail(QString path) : m_path(std::move(path)) {}
    QByteArray next()
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(m_offset))
            return {};
        const QByteArray bytes = f.readAll();
        m_offset += bytes.size();
        return bytes;
    }

private:
    QString m_path;
    qint64 m_offset = 0;
};

inline qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

inline qsizetype longestLine(const QByteArray& text)
{
    qsizetype longest = 0;
    for (const QByteArray& line : text.split('\n'))
        longest = std::max(longest, line.size());
    return longest;
}

// The web engine's renderer processes below `pid`, and the resident memory
// of `pid` and all its descendants in kB.
struct ProcessFigures {
    int renderers = 0;
    qint64 rssKb = 0;
};
inline ProcessFigures processFigures(qint64 pid)
{
    std::map<qint64, qint64> parentOf;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        bool number = false;
        const qint64 p = it.next().section(u'/', -1).toLongLong(&number);
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            parentOf[p] = rest[1].toLongLong();
    }
    ProcessFigures figures;
    for (const auto& [p, parent] : parentOf) {
        qint64 up = p;
        while (up > 1 && up != pid)
            up = parentOf.count(up) ? parentOf[up] : 0;
        if (up != pid)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(p));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("--type=renderer"))
            ++figures.renderers;
        QFile status(QStringLiteral("/proc/%1/status").arg(p));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& l : status.readAll().split('\n'))
                if (l.startsWith("VmRSS:"))
                    figures.rssKb += l.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return figures;
}

}  // namespace qel::test
