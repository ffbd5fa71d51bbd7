/*
 * Keeps a list of short messages and a timer for each that takes it down. With a host in a window,
 * a toast first waits: its time begins once a frame has been swapped, and a limit drops it if none
 * comes. Without a window its time starts at once. The list, the timers and the waiting map are
 * tied together by toast id and must be kept in step. The loading and floating messages have their
 * own state beside the list.
 */
#include "core/ui/toast.h"

#include "core/network/toast_sink.h"
#include "core/ui/qml_binding.h"
#include "foundation/logger/logger.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace qel {

namespace {
Logger& toastLog() { return Logger::named(QStringLiteral("Toast")); }
const char* kindName(ToastKind kind)
{
    switch (kind) {
    case ToastKind::Warning:
        return "warning";
    case ToastKind::Success:
        return "success";
    case ToastKind::Error:
        return "error";
    case ToastKind::Info:
        break;
    }
    return "info";
}
}  // namespace

const Provider<Toast> toastProvider(QStringLiteral("toastProvider"), [](Ref&) { return new Toast(nullptr); });

ToastStyle toastStyle(ToastKind kind)
{
    switch (kind) {
    case ToastKind::Warning:
        return {argb(0xFFF97316), QStringLiteral("warning_amber"), 2500};
    case ToastKind::Success:
        return {argb(0xFF18C37E), QStringLiteral("check_circle"), 2000};
    case ToastKind::Error:
        return {argb(0xFFEF6F8F), QStringLiteral("error_outline"), 3000};
    case ToastKind::Info:
        break;
    }
    return {argb(0xFF6366F1), QStringLiteral("info"), 2500};
}

QColor toastGlyphColor(const QColor& status, const QelTone& tone)
{
    if (tone.isDark)
        return status;
    // Works back from the status colour, so these values must match toastStyle. A colour changed
    // only there would fall through to accentText.
    const QRgb rgba = status.rgba();
    if (rgba == 0xFF18C37E)
        return tone.success;
    if (rgba == 0xFFEF6F8F)
        return tone.danger;
    if (rgba == 0xFFF97316)
        return tone.warning;
    return tone.accentText;
}

// The list is flat, so a valid parent, which is one of its rows, has no children.
int ToastList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant ToastList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_items.size()))
        return {};
    const Item& item = m_items[size_t(index.row())];
    switch (role) {
    case MessageRole:
        return item.message;
    case KindRole:
        return int(item.kind);
    case StatusColorRole:
        return toastStyle(item.kind).status;
    case IconRole:
        return toastStyle(item.kind).icon;
    case ToastIdRole:
        return item.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> ToastList::roleNames() const
{
    return {{MessageRole, "message"},
            {KindRole, "kind"},
            {StatusColorRole, "statusColor"},
            {IconRole, "icon"},
            {ToastIdRole, "toastId"}};
}

void ToastList::append(Item item)
{
    const int row = int(m_items.size());
    // Views must hear of the new row before the vector grows, and the begin and end calls must
    // stay paired around the change.
    beginInsertRows({}, row, row);
    m_items.push_back(std::move(item));
    endInsertRows();
}

void ToastList::remove(quint64 id)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id != id)
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_items.erase(m_items.begin() + qsizetype(i));
        endRemoveRows();
        return;
    }
}

// Each toast is handed out once, because its flag is set as its id is collected. No role exposes
// the flag, so views need no notice.
std::vector<quint64> ToastList::markOnScreen()
{
    std::vector<quint64> shown;
    for (Item& item : m_items) {
        if (!item.onScreen) {
            item.onScreen = true;
            shown.push_back(item.id);
        }
    }
    return shown;
}

void ToastList::clear()
{
    if (m_items.empty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
}

Toast::Toast(QObject* parent) : Holder(parent), m_list(this) {}

Toast::~Toast() = default;

Toast* Toast::create(QQmlEngine* engine, QJSEngine*) { return qmlSingletonFromContainer(engine, toastProvider); }

quint64 Toast::show(ToastKind kind, const QString& message, int durationMs)
{
    // Zero or less picks the kind's own time, 2500 ms for a warning, and the cap applies to either
    // choice.
    const int duration = std::min(durationMs > 0 ? durationMs : toastStyle(kind).durationMs, kMaxDurationMs);
    const QString text = readableText(message);
    // The same kind and text already in the list gives back that toast's id; its time is not
    // extended and no signal goes out. The comparison uses the readable text because that is what
    // is stored.
    for (const ToastList::Item& item : m_list.items()) {
        if (item.kind == kind && item.message == text)
            return item.id;
    }
    // Makes room before appending, so the front is the oldest. The log line must come before drop,
    // which removes the item that `oldest` refers to.
    while (m_list.items().size() >= size_t(kMaxShown)) {
        const ToastList::Item& oldest = m_list.items().front();
        toastLog().info(QStringLiteral("%1 toast %2 made room for a newer one")
                             .arg(QLatin1String(kindName(oldest.kind)))
                             .arg(oldest.id));
        drop(oldest.id);
    }
    const quint64 id = m_nextId++;
    m_list.append({id, kind, text});
    QQuickWindow* window = m_host ? m_host->window() : nullptr;
    if (window) {
        // Its time starts with the frame that shows it.
        m_waiting[id] = duration;
        // Guards against a window that shows no frame: this timer takes the toast down at the
        // limit unless onFrameShown replaces it first.
        startTime(id, kind, kUnseenLimitMs);
        watchFrames();
    } else {
        startTime(id, kind, duration);
    }
    emit changed();
    return id;
}

void Toast::dismiss(quint64 id)
{
    for (const ToastList::Item& item : m_list.items()) {
        if (item.id != id)
            continue;
        toastLog().info(
            QStringLiteral("%1 toast %2 taken down before its time").arg(QLatin1String(kindName(item.kind))).arg(id));
        // This removes the item the loop variable refers to, so the loop must end here.
        drop(id);
        emit changed();
        return;
    }
}

// Sends no changed() itself; show() and dismiss() do so after it.
void Toast::drop(quint64 id)
{
    m_waiting.erase(id);
    // Stopped, not destroyed: drop may run inside the timer's own call.
    for (auto& [timerId, timer] : m_timers) {
        if (timerId == id)
            timer->stop();
    }
    m_list.remove(id);
    // Ids count upwards, so the queued erase cannot hit a newer toast's timer.
    QMetaObject::invokeMethod(
        this, [this, id] { std::erase_if(m_timers, [id](const auto& entry) { return entry.first == id; }); },
        Qt::QueuedConnection);
}

void Toast::startTime(quint64 id, ToastKind kind, int durationMs)
{
    // Replaces the toast's earlier timer, such as the unseen limit, so that only one can take it
    // down.
    std::erase_if(m_timers, [id](const auto& entry) { return entry.first == id; });
    auto timer = std::make_unique<Timer>();
    const qint64 started = Clock::instance().elapsedMs();
    timer->start(durationMs, [this, id, kind, started] {
        // An id still waiting when the time runs out means no frame showed the toast; the erase
        // both tests for that and clears the entry.
        const bool unseen = m_waiting.erase(id) > 0;
        m_list.remove(id);
        if (unseen)
            toastLog().info(QStringLiteral("%1 toast %2 dropped: no frame showed it").arg(QLatin1String(kindName(kind))).arg(id));
        else
            toastLog().info(QStringLiteral("%1 toast %2 left the screen after %3 ms on it")
                                 .arg(QLatin1String(kindName(kind)))
                                 .arg(id)
                                 .arg(Clock::instance().elapsedMs() - started));
        // The timer that is running this is destroyed after it returns.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                std::erase_if(m_timers, [id](const auto& entry) { return entry.first == id; });
            },
            Qt::QueuedConnection);
    });
    m_timers.emplace_back(id, std::move(timer));
}

void Toast::attachHost(QQuickItem* host)
{
    if (!host || m_host == host)
        return;
    m_host = host;
    // The new host may sit in another window, so the old connection goes, and a new one is made
    // only if a toast is waiting.
    QObject::disconnect(m_frames);
    if (!m_waiting.empty())
        watchFrames();
}

void Toast::detachHost(QQuickItem* host)
{
    // A host that has already been replaced changes nothing when it detaches late.
    if (m_host != host)
        return;
    m_host.clear();
    QObject::disconnect(m_frames);
    // Nothing will show the waiting ones: their time starts now.
    onFrameShown();
}

void Toast::watchFrames()
{
    QQuickWindow* window = m_host ? m_host->window() : nullptr;
    // The connection tests true only while it stands, so several waiting toasts share one.
    if (!window || m_frames)
        return;
    // The swap may come from the render thread; queued, the toasts are
    // marked on this thread once the frame that holds them is out.
    m_frames = connect(window, &QQuickWindow::frameSwapped, this, &Toast::onFrameShown, Qt::QueuedConnection);
}

void Toast::onFrameShown()
{
    for (const quint64 id : m_list.markOnScreen()) {
        const auto waiting = m_waiting.find(id);
        // A toast added without a window has no entry here, as its time is already running.
        if (waiting == m_waiting.end())
            continue;
        // Copied out before the erase makes the iterator invalid. The entry must be gone before
        // the new timer fires, or the toast would count as unseen.
        const int duration = waiting->second;
        m_waiting.erase(waiting);
        ToastKind kind = ToastKind::Info;
        for (const auto& item : m_list.items())
            if (item.id == id)
                kind = item.kind;
        toastLog().info(QStringLiteral("%1 toast %2 on screen").arg(QLatin1String(kindName(kind))).arg(id));
        startTime(id, kind, duration);
    }
    // With none waiting, frames need not call here until show() connects again.
    if (m_waiting.empty())
        QObject::disconnect(m_frames);
}

void Toast::loading(const QString& text)
{
    const QString message = readableText(text);
    if (m_loadingShown && m_loadingMessage == message)
        return;
    m_loadingShown = true;
    m_loadingMessage = message;
    emit loadingChanged();
    emit changed();
}

void Toast::hide()
{
    // Read before the clearing below, since it decides whether changed() is due. The floating
    // message is left alone.
    const bool anything = m_loadingShown || m_list.rowCount() > 0;
    if (m_loadingShown) {
        m_loadingShown = false;
        m_loadingMessage.clear();
        emit loadingChanged();
    }
    m_timers.clear();
    m_waiting.clear();
    QObject::disconnect(m_frames);
    m_list.clear();
    if (anything)
        emit changed();
}

// There is one slot and no queue: a newer message replaces the text, and the timer empties it.
void Toast::floating(const QString& message)
{
    m_floatingMessage = readableText(message);
    emit floatingChanged();
    m_floatingTimer.start(kFloatingMs, [this] {
        m_floatingMessage.clear();
        emit floatingChanged();
    });
    emit changed();
}

}  // namespace qel

#include "moc_toast.cpp"
