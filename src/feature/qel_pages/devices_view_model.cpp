/*
 * Turns the fetched device quota into the rows and panel texts of the page, and revokes devices
 * through the API. Both watches set in bind() end in refresh(), which rebuilds all of it from
 * m_quota, m_removed and the two load flags. A removal goes from remove() to the revoke()
 * coroutine and comes back through removed(), which hides the row first and then invalidates the
 * provider for a new fetch. m_busy holds the ids whose request is under way, m_removed the ids to
 * leave out of the rows.
 */
#include "feature/qel_pages/devices_view_model.h"

#include "core/account_display/account_labels.h"
#include "core/localization/locale_preferences.h"
#include "core/network/http_client_provider.h"
#include "core/ui/toast.h"
#include "gen/translations.h"

#include <QRegularExpression>

namespace qel {

namespace {

const Translations& texts(ProviderContainer* c)
{
    return c->read(translationsProvider)->translations();
}

// The arguments are taken by value so that they live in the coroutine while it is suspended.
// Success and failure both reach `done`, which is what frees the id in m_busy again.
QCoro::Task<void> revoke(std::shared_ptr<QelApi> api, QString id, std::function<void(bool)> done)
{
    bool ok = true;
    try {
        ApiCall call{.path = QStringLiteral("/api/revoke_device"),
                     .method = QStringLiteral("POST"),
                     .body = api::Json{{"id", DevicesViewModel::wireId(id)}}};
        co_await api->call(std::move(call));
    } catch (...) {
        // Whatever went wrong, the page says only that the device stays.
        ok = false;
    }
    done(ok);
}

}  // namespace

// "3101" goes out as the number 3101, while "9223372036854775808", one above the largest qint64,
// fails the conversion and goes out as text.
api::Json DevicesViewModel::wireId(const QString& id)
{
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    if (decimal.match(id).hasMatch()) {
        bool fits = false;
        const qint64 n = id.toLongLong(&fits, 10);
        // "007" or "-0" would come back as another text: keep those as sent.
        if (fits && QString::number(n) == id)
            return api::Json(n);
    }
    return api::Json(id.toStdString());
}

void DevicesViewModel::bind(ProviderContainer&)
{
    watch(deviceQuotaProvider, [this](AsyncHolder<DeviceQuota>* holder) {
        const AsyncValue<DeviceQuota>& state = holder->state();
        // m_quota is replaced only by a state that carries a value, so a reload or an error
        // without one leaves the known list in place.
        if (state.hasValue())
            m_quota = state.value();
        m_loading = state.isLoading();
        m_error = state.hasError();
        refresh();
    });
    watch(translationsProvider, [this](TranslationsHolder*) { refresh(); });
}

void DevicesViewModel::refresh()
{
    if (!container())
        return;
    const Translations& t = texts(container());
    QVariantList rows;
    if (m_quota) {
        for (const AccountDevice& d : m_quota->devices) {
            // Ids are not taken out of m_removed again, so a later fetch that still lists the
            // device cannot bring its row back.
            if (m_removed.contains(d.id))
                continue;
            rows.append(QVariantMap{
                {QStringLiteral("id"), d.id},
                {QStringLiteral("name"), d.deviceName},
                {QStringLiteral("platform"), d.platform},
                {QStringLiteral("lastSeen"), t.realData().lastSeen(account_labels::formatDateTime(d.lastSeenAt))},
                {QStringLiteral("isSelf"), d.isSelf},
                {QStringLiteral("removeLabel"), removePrompt(d.deviceName)},
            });
        }
    }
    assign(m_devices, rows, &DevicesViewModel::devicesChanged);

    // Once m_quota is set, both of these stay false whatever a later fetch does. A list whose
    // devices were all removed here counts as empty, because the test looks at the rows and not at
    // the fetched list.
    const bool failed = m_error && !m_quota;
    const bool firstLoad = m_loading && !m_quota;
    const bool empty = !failed && !firstLoad && rows.isEmpty();
    QString title = t.qelPages().deviceSeats();
    QString description = t.qelPages().deviceSeatsDesc();
    bool hasLimit = false;
    QString ring;
    if (m_quota) {
        // The title counts the list as fetched; the ring counts what is
        // shown, so a removal shows in the ring before the next fetch.
        title = account_labels::devicesLabel(t, *m_quota);
        description = m_quota->ruleText().value_or(description);
        if (const auto limit = m_quota->limit()) {
            hasLimit = true;
            // With a limit of 3, two devices fetched and one of them just removed, the ring reads
            // "1/3".
            ring = QStringLiteral("%1/%2").arg(rows.size()).arg(*limit);
        }
    }
    // Compared before the fields are overwritten, since seven properties share the one signal. A
    // further property on stateChanged has to join this test, or its change alone would go
    // unannounced.
    const bool changed = m_failed != failed || m_firstLoad != firstLoad || m_empty != empty || m_title != title ||
                         m_description != description || m_hasLimit != hasLimit || m_ringValue != ring;
    m_failed = failed;
    m_firstLoad = firstLoad;
    m_empty = empty;
    m_title = title;
    m_description = description;
    m_hasLimit = hasLimit;
    m_ringValue = ring;
    if (changed)
        emit stateChanged();
}

void DevicesViewModel::retry()
{
    if (ProviderContainer* c = container())
        c->invalidate(deviceQuotaProvider);
}

QString DevicesViewModel::removePrompt(const QString& name) const
{
    if (!container())
        return {};
    QString text = texts(container()).qelPages().removeDeviceDesc();
    return text.replace(QStringLiteral("{name}"), name);
}

// An id that is not in the known list is still sent; only this device, an empty id and an id
// already in m_busy are turned away.
void DevicesViewModel::remove(const QString& id)
{
    ProviderContainer* c = container();
    if (!c || id.isEmpty() || m_busy.contains(id))
        return;
    if (m_quota) {
        for (const AccountDevice& d : m_quota->devices) {
            if (d.id == id && d.isSelf)
                return;
        }
    }
    m_busy.insert(id);
    // The page can close before the answer comes. The pointer is then null and the result is
    // dropped, though the request itself still runs.
    QPointer<DevicesViewModel> self(this);
    std::function<void(bool)> done = [self, id](bool ok) {
        if (self)
            self->removed(id, ok);
    };
    revoke(c->read(httpClientProvider)->client()->api(), id, std::move(done));
}

void DevicesViewModel::removed(const QString& id, bool ok)
{
    // Freed before anything else, so after a failure the same device can be tried again.
    m_busy.remove(id);
    ProviderContainer* c = container();
    if (!c)
        return;
    Toast* toast = c->read(toastProvider);
    if (!ok) {
        toast->floating(texts(c).realData().deviceRemoveFailed());
        return;
    }
    m_removed.insert(id);
    // m_quota still contains the device at this point; it is the entry in m_removed that makes the
    // row go before the new list arrives.
    refresh();
    toast->floating(texts(c).qelPages().deviceRemoved());
    c->invalidate(deviceQuotaProvider);
}

}  // namespace qel

#include "moc_devices_view_model.cpp"
