#include "core/network/desktop_transport.h"

namespace qel {

namespace {
bool g_viaLocalProxy = false;
}

bool desktopHttpViaLocalProxy() { return g_viaLocalProxy; }
void setDesktopHttpViaLocalProxy(bool on) { g_viaLocalProxy = on; }

std::shared_ptr<HttpAdapter> createDesktopHttpClient(bool viaLocalProxy)
{
    if (viaLocalProxy)
        return HttpAdapter::viaProxy(QString::fromLatin1(kLocalProxyHost), kLocalProxyPort, false);
    return HttpAdapter::direct();
}

void applyDesktopHttpTransport(HttpEngine& engine)
{
    engine.setAdapter(createDesktopHttpClient(desktopHttpViaLocalProxy()), true);
}

}  // namespace qel
