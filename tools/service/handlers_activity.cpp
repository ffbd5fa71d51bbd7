// The operator's web activities, as a browser asks for them (no signed
// headers): the invite redirect "/api/redirect/activity/invite", the
// activity pages under "/activity/" and two plain pages under "/pages/".
// The same service answers on 127.0.0.1 and on localhost, two origins of
// one port, so a page can lead to a document of another origin.
//
// Every activity page talks to the client through the bridge: it shows the
// user id ("user.getInfo"), follows "loginChanged", offers "auth.requireLogin"
// and, unless it is the silent one, acknowledges with "app.ready". What it
// sees is kept in window.R and reported to "/activity/report" (the request
// log shows it), so a test outside the client can follow it too.

#include "core/api/build_settings.h"
#include "service/handler_support.h"

#include <QCryptographicHash>
#include <QUrl>

namespace qel::service {

namespace {

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Whether the page was opened with a valid activity signature.
QString signatureState(const ServiceRequest& request)
{
    const QString uid = request.queryValue(QStringLiteral("uid"));
    const QString ts = request.queryValue(QStringLiteral("ts"));
    const QString sign = request.queryValue(QStringLiteral("sign"));
    if (sign.isEmpty())
        return QStringLiteral("unsigned");
    const QByteArray expected =
        QCryptographicHash::hash((uid + ts + build::signKey()).toUtf8(), QCryptographicHash::Md5).toHex();
    return sign.toLatin1() == expected ? QStringLiteral("valid") : QStringLiteral("invalid");
}

QByteArray activityPage(const ServiceRequest& request, bool acknowledges)
{
    const QString bizCode = request.queryValue(QStringLiteral("bizCode"));
    const QString heading = bizCode == u"invite" ? QStringLiteral("Invite friends, get free days") : QStringLiteral("Activity");
    QByteArray page = R"(<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>QEL activity</title>
<style>
body{margin:0;font-family:sans-serif;background:#f5f3ff;color:#1f2937}
.hero{padding:32px 24px;background:linear-gradient(135deg,#6366f1,#a855f7);color:#fff}
.hero h1{margin:0 0 8px;font-size:24px}.hero p{margin:0;opacity:.85}
.card{margin:16px;padding:16px;border-radius:16px;background:#fff;box-shadow:0 4px 16px rgba(79,70,229,.12)}
.row{display:flex;justify-content:space-between;padding:6px 0}.row b{font-weight:600}
button{margin:0 16px 16px;padding:12px 20px;border:0;border-radius:12px;background:#6366f1;color:#fff;font:inherit}
a{display:block;margin:0 16px;color:#4338ca}
</style></head><body>
<div class="hero"><h1 id="heading">)" + escaped(heading) + R"(</h1><p>Share your code and both of you get membership days.</p></div>
<div class="card">
<div class="row"><span>User</span><b id="uid">&hellip;</b></div>
<div class="row"><span>Signed in</span><b id="login">&hellip;</b></div>
<div class="row"><span>Signature</span><b id="sign">)" + escaped(signatureState(request)) + R"(</b></div>
</div>
<button id="requireLogin">Sign in to join</button>
<a id="otherOrigin" href="#">The same page on the other origin</a>
<script>
(function () {
  var acknowledges = )" + (acknowledges ? "true" : "false") + R"(;
  var params = new URLSearchParams(location.search);
  window.R = { events: [], origin: location.origin };
  function report(kind, value) {
    try {
      fetch('/activity/report', { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ kind: kind, value: value, page: location.pathname, origin: location.origin }) });
    } catch (e) {}
  }
  function show(id, text) { document.getElementById(id).textContent = text; }
  var other = location.hostname === '127.0.0.1' ? 'localhost' : '127.0.0.1';
  document.getElementById('otherOrigin').href =
    location.protocol + '//' + other + ':' + location.port + location.pathname + location.search;
  function refresh() {
    return JSBridge.call('user.getInfo').then(function (info) {
      R.info = info;
      show('uid', info.uid || '-');
      show('login', info.isLoggedIn ? 'yes' : 'no');
      document.getElementById('requireLogin').style.display = info.isLoggedIn ? 'none' : '';
      report('info', info);
      return info;
    }, function (e) { R.infoError = e; report('infoError', e); throw e; });
  }
  function requireLogin() {
    R.requireLogin = 'waiting';
    return JSBridge.call('auth.requireLogin').then(function (r) {
      R.requireLogin = r; report('requireLogin', r); return refresh();
    }, function (e) { R.requireLogin = e; report('requireLoginError', e); });
  }
  document.getElementById('requireLogin').onclick = requireLogin;
  function start() {
    JSBridge.on('loginChanged', function (d) {
      R.events.push(d.isLoggedIn);
      show('login', d.isLoggedIn ? 'yes' : 'no');
      report('loginChanged', d.isLoggedIn);
    });
    if (acknowledges)
      JSBridge.call('app.ready').then(function () { R.ready = true; report('ready', true); });
    refresh().then(function (info) {
      if (params.get('auto') === 'login' && !info.isLoggedIn)
        requireLogin();
    }, function () {});
  }
  if (window.JSBridge && window.JSBridge.__installed) start();
  else window.addEventListener('JSBridgeReady', function once() {
    window.removeEventListener('JSBridgeReady', once); start();
  });
})();
</script>
</body></html>
)";
    return page;
}

QByteArray plainPage(const QString& title, const QString& text)
{
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + escaped(title) +
           "</title></head><body style=\"font-family:sans-serif;margin:24px\"><h1 id=\"title\">" + escaped(title) +
           "</h1><p id=\"text\">" + escaped(text) + "</p></body></html>";
}

PageReply html(QByteArray body, int status = 200)
{
    return PageReply{status, "text/html; charset=utf-8", std::move(body), {}};
}

}  // namespace

void ServiceWorld::installActivityPages()
{
    // The invite activity of the client's key, in the asked language.
    m_pages[QStringLiteral("/api/redirect/activity/invite")] = [](const ServiceRequest& request) -> std::optional<PageReply> {
        if (request.queryValue(QStringLiteral("app_key")) != build::appKey())
            return html(plainPage(QStringLiteral("Not found"), QStringLiteral("Unknown application")), 404);
        const QString lang = request.queryValue(QStringLiteral("lang"));
        return PageReply{302, {}, {},
                         "/activity/invite?lang=" + QUrl::toPercentEncoding(lang.isEmpty() ? QStringLiteral("en") : lang)};
    };
    m_pages[QStringLiteral("/activity/invite")] = [](const ServiceRequest& request) -> std::optional<PageReply> {
        return html(activityPage(request, true));
    };
    m_pages[QStringLiteral("/activity/demo")] = [](const ServiceRequest& request) -> std::optional<PageReply> {
        return html(activityPage(request, true));
    };
    // Never acknowledges the bridge.
    m_pages[QStringLiteral("/activity/silent")] = [](const ServiceRequest& request) -> std::optional<PageReply> {
        return html(activityPage(request, false));
    };
    m_pages[QStringLiteral("/activity/report")] = [](const ServiceRequest&) -> std::optional<PageReply> {
        return PageReply{204, {}, {}, {}};
    };
    m_pages[QStringLiteral("/pages/notice")] = [](const ServiceRequest&) -> std::optional<PageReply> {
        return html(plainPage(QStringLiteral("Service notice"), QStringLiteral("All lines are running normally.")));
    };
    // A page the server answers with an error status and its own document.
    m_pages[QStringLiteral("/pages/gone")] = [](const ServiceRequest&) -> std::optional<PageReply> {
        return html(plainPage(QStringLiteral("Gone"), QStringLiteral("This page is no longer here.")), 404);
    };
}

}  // namespace qel::service
