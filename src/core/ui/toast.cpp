#include "core/ui/toast.h"

#include "core/network/toast_sink.h"
#include "core/ui/qml_binding.h"

namespace qel {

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
    const QRgb rgba = status.rgba();
    if (rgba == 0xFF18C37E)
        return tone.success;
    if (rgba == 0xFFEF6F8F)
        return tone.danger;
    if (rgba == 0xFFF97316)
        return tone.warning;
    return tone.accentText;
}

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

void Toast::show(ToastKind kind, const QString& message, int durationMs)
{
    const int duration = durationMs > 0 ? durationMs : toastStyle(kind).durationMs;
    const quint64 id = m_nextId++;
    m_list.append({id, kind, readableText(message)});
    auto timer = std::make_unique<Timer>();
    timer->start(duration, [this, id] {
        m_list.remove(id);
        // The timer that is running this is destroyed after it returns.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                std::erase_if(m_timers, [id](const auto& entry) { return entry.first == id; });
            },
            Qt::QueuedConnection);
    });
    m_timers.emplace_back(id, std::move(timer));
    emit changed();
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
    const bool anything = m_loadingShown || m_list.rowCount() > 0;
    if (m_loadingShown) {
        m_loadingShown = false;
        m_loadingMessage.clear();
        emit loadingChanged();
    }
    m_timers.clear();
    m_list.clear();
    if (anything)
        emit changed();
}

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
