#include "core/network/desktop_transport.h"

namespace qel {

namespace {
bool g_viaLocalProxy = false;
}

bool desktopHttpViaLocalProxy() { return g_viaLocalProxy; }
void setDesktopHttpViaLocalProxy(bool on) { g_viaLocalProxy = on; }

std::shared_ptr<HttpAdapter> createDesktopHttpClient(bool viaLocalProxy)
{
    // While the tunnel goes down its proxy disappears before the flag is
    // cleared; a request that cannot reach it (the end-of-connection report)
    // goes direct instead of failing.
    if (viaLocalProxy)
        return HttpAdapter::viaProxy(QString::fromLatin1(kLocalProxyHost), kLocalProxyPort, true);
    return HttpAdapter::direct();
}

void applyDesktopHttpTransport(HttpEngine& engine)
{
    // The previous transport is not closed by force: requests already running
    // on it (the start-of-connection report among them) finish there, while
    // every new request takes the new one.
    engine.setAdapter(createDesktopHttpClient(desktopHttpViaLocalProxy()), false);
}

}  // namespace qel
