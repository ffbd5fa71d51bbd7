#pragma once
// A web view stand-in for the pages' rules: it records what the page asks
// (loads, reloads) and lets a test play the main frame's reports. What it
// recorded outlives it, so a test can look after the page is gone.

#include "core/web_page/web_page_view.h"

#include <QStringList>
#include <memory>

namespace qel::test {

struct PageViewLog {
    QStringList loads;
    QStringList htmls;
    int reloads = 0;
};

class FakePageView : public WebPageView {
    Q_OBJECT
public:
    explicit FakePageView(std::shared_ptr<PageViewLog> log = std::make_shared<PageViewLog>()) : log(std::move(log)) {}
    void load(const QUrl& url) override { log->loads << url.toString(QUrl::FullyEncoded); }
    void loadHtml(const QString& html) override { log->htmls << html; }
    void reload() override { ++log->reloads; }

    void start(const QUrl& url) { emit pageStarted(url); }
    void finish() { emit pageFinished(); }
    void fail(const QString& why) { emit pageFailed(why); }

    std::shared_ptr<PageViewLog> log;
};

}  // namespace qel::test
