#pragma once
// What the information pages hand outward, recorded: addresses given to the
// platform's handler and in-app web pages opened; and a page item in a
// window, so a view-model's links count as shown.

#include "core/links/link_providers.h"
#include "core/ui/page_link_context.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace qel::test {

class RecordingOpener : public SystemUrlOpener {
public:
    QCoro::Task<bool> openExternal(QUrl url) override
    {
        opened << url.toString();
        co_return accept;
    }
    QStringList opened;
    bool accept = true;
};

struct LinkRecorder {
    explicit LinkRecorder(ProviderContainer& c) : opener(std::make_shared<RecordingOpener>())
    {
        c.read(systemUrlOpenerProvider)->set(opener);
        c.read(webPageOpenerProvider)->set([this](WebPageRequest page) -> QCoro::Task<void> {
            pages << page;
            co_return;
        });
        page.setParentItem(window.contentItem());
    }
    std::shared_ptr<RecordingOpener> opener;
    QList<WebPageRequest> pages;
    QQuickWindow window;
    QQuickItem page;
};

}  // namespace qel::test
