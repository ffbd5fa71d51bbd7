#pragma once
// The sign-in tests' world: the local operator service, preferences with an
// in-memory credential store and the HTTP client pointed at the service
// (account/account_fixture.h), the fake clock for countdowns, and the kit's
// toasts as the place every message lands.

#include "account/account_fixture.h"
#include "core/ui/toast.h"
#include "core/ui/toast_sinks.h"

#include <QSignalSpy>

namespace qel::test {

struct SigninWorld {
    // First, so every timer the forms start runs on it.
    ScopedFakeClock clock;
    AccountWorld w;

    SigninWorld()
    {
        ProviderContainer* c = w.container.get();
        w.container->overrideWithValue<ValueHolder<std::shared_ptr<ToastSink>>>(toastSinkProvider, [c] {
            return new ValueHolder<std::shared_ptr<ToastSink>>(std::make_shared<UiToastSink>(*c));
        });
        // Every timed toast as it appears (they leave again on the fake clock).
        ToastList* list = w.container->read(toastProvider)->active();
        QObject::connect(list, &QAbstractItemModel::rowsInserted, list, [this, list](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last; ++i)
                shown.append({list->items()[size_t(i)].kind, list->items()[size_t(i)].message});
        });
        Toast* toast = w.container->read(toastProvider);
        QObject::connect(toast, &Toast::floatingChanged, toast, [this, toast] {
            if (!toast->floatingMessage().isEmpty())
                floats << toast->floatingMessage();
        });
    }

    ProviderContainer& container() { return *w.container; }
    service::OperatorService& service() { return w.service; }

    // The texts of the timed toasts of one kind shown so far, oldest first.
    QStringList toasts(ToastKind kind) const
    {
        QStringList out;
        for (const auto& [k, message] : shown)
            if (k == kind)
                out << message;
        return out;
    }
    void clearToasts()
    {
        shown.clear();
        floats.clear();
    }

    QList<QPair<ToastKind, QString>> shown;
    // The floating messages at the bottom of the page, oldest first.
    QStringList floats;

    // The code the service issued for an account (as a user reads it).
    QString codeFor(const QString& account)
    {
        const auto code = w.service.world().issuedCode(account);
        return code.value_or(QString());
    }
    int requests(const QString& path) const { return w.service.requestCount(path); }
    nlohmann::ordered_json lastBody(const QString& path) const
    {
        const auto list = w.requestsTo(path);
        return list.isEmpty() ? nlohmann::ordered_json() : AccountWorld::bodyOf(list.last());
    }
    // The next answer of path comes only when the test calls release(); a
    // business error instead of the answer when code is set.
    void hold(const QString& path, int code = 0, const QString& message = {})
    {
        service::ServiceSwitch sw;
        sw.hold = true;
        sw.businessCode = code;
        sw.message = message;
        sw.times = 1;
        w.service.setSwitch(path, sw);
    }
    void release() { w.service.releaseHeld(); }
    // The next `times` answers of path are this business error.
    void refuse(const QString& path, int code, const QString& message, int times = 1)
    {
        service::ServiceSwitch sw;
        sw.businessCode = code;
        sw.message = message;
        sw.times = times;
        w.service.setSwitch(path, sw);
    }
    // Moves the fake clock one second at a time (the countdowns tick each second).
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i)
            clock->advance(1000);
    }
};

// JSON values compared by their text (QCOMPARE cannot take them directly).
#define QCOMPARE_JSON(actual, expected) \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString((expected).dump()))

// The text of a key in English (the tests run in English).
inline QString en(const char* key) { return apiText(QString::fromLatin1(key)); }

}  // namespace qel::test
