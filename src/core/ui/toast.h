#pragma once
// Context-free notifications: info, warning, success and error messages at
// the top centre of the window that go away by themselves, one loading card
// in the middle that stays until hidden, and the floating message at the
// bottom of the current screen. Any code raises them, C++ through
// toastProvider, QML through the singleton `Toast`; the kit's ToastHost
// (placed once around the whole window) draws them. Durations run on the
// process clock, so tests drive them with FakeClock.

#include "core/ui/qel_tone.h"
#include "foundation/providers/provider_container.h"
#include "foundation/utils/clock.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <vector>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace qel {

// The kinds of timed toast; QML reads them as ToastKind.Info ... ToastKind.Error.
namespace ToastKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(ToastKind)
enum Kind { Info, Warning, Success, Error };
Q_ENUM_NS(Kind)
}  // namespace ToastKinds
using ToastKind = ToastKinds::Kind;

// How a kind looks and how long it stays unless told otherwise.
struct ToastStyle {
    QColor status;
    QString icon;  // the icon font's name
    int durationMs = 0;
};
ToastStyle toastStyle(ToastKind kind);

// The glyph colour of a toast card: the status colour itself on the dark
// palette; on the light one the palette's matching text colour, which reads
// better on white.
QColor toastGlyphColor(const QColor& status, const QelTone& tone);

// The timed toasts on screen, oldest first.
class ToastList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { MessageRole = Qt::UserRole + 1, KindRole, StatusColorRole, IconRole, ToastIdRole };

    struct Item {
        quint64 id = 0;
        ToastKind kind = ToastKind::Info;
        QString message;
        bool onScreen = false;  // a frame of the host's window has shown it
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Item>& items() const { return m_items; }
    void append(Item item);
    void remove(quint64 id);
    void clear();
    // Marks every toast not yet on screen as shown; their ids.
    std::vector<quint64> markOnScreen();

private:
    std::vector<Item> m_items;
};

class Toast : public Holder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QAbstractItemModel* active READ active CONSTANT)
    Q_PROPERTY(bool loadingShown READ loadingShown NOTIFY loadingChanged)
    Q_PROPERTY(QString loadingMessage READ loadingMessage NOTIFY loadingChanged)
    Q_PROPERTY(QString floatingMessage READ floatingMessage NOTIFY floatingChanged)
public:
    // How long the floating message at the bottom stays.
    static constexpr int kFloatingMs = 4000;
    // How long a toast waits for a host whose window does not show it
    // (hidden in the tray, minimised) before it is dropped unseen.
    static constexpr int kUnseenLimitMs = 60'000;
    // The longest a toast stays on screen, whatever its caller asked: the
    // client's own toasts ask at most 5000 ms; a page could ask for days.
    static constexpr int kMaxDurationMs = 10'000;
    // The most toasts on screen at once: a newer one takes the oldest's place.
    static constexpr int kMaxShown = 4;

    // No default: QML would build its own instance from a default
    // constructor instead of asking create() for the container's.
    explicit Toast(QObject* parent);
    ~Toast() override;
    static Toast* create(QQmlEngine* engine, QJSEngine*);

    // A duration below 1 means the kind's own (2500, 2500, 2000, 3000 ms);
    // one above kMaxDurationMs means that. Every text is cut to
    // readableText's length. A toast of the same kind and text as one still
    // on screen is not shown again: one event, one toast. show() answers
    // the id of the toast shown (or of the one already there).
    Q_INVOKABLE void info(const QString& message, int durationMs = 0) { show(ToastKind::Info, message, durationMs); }
    Q_INVOKABLE void warning(const QString& message, int durationMs = 0)
    {
        show(ToastKind::Warning, message, durationMs);
    }
    Q_INVOKABLE void success(const QString& message, int durationMs = 0)
    {
        show(ToastKind::Success, message, durationMs);
    }
    Q_INVOKABLE void error(const QString& message, int durationMs = 0) { show(ToastKind::Error, message, durationMs); }
    Q_INVOKABLE quint64 show(qel::ToastKinds::Kind kind, const QString& message, int durationMs = 0);
    // Takes a toast down before its time (the page that raised it is gone).
    Q_INVOKABLE void dismiss(quint64 id);

    // Shows the loading card, or changes the message of the one shown.
    Q_INVOKABLE void loading(const QString& message);
    // Removes the loading card and every timed toast still shown.
    Q_INVOKABLE void hide();
    // The floating message at the bottom of the screen; replaces the one shown.
    Q_INVOKABLE void floating(const QString& message);

    // The host that draws the toasts (ToastHost, once per window). While
    // one is attached, a toast's time starts with the first frame of the
    // host's window that shows it, not when it is raised: a window that
    // paints late (a busy machine, a window brought back from the tray)
    // still shows it for all of its time. Without a host the time starts
    // at once.
    Q_INVOKABLE void attachHost(QQuickItem* host);
    Q_INVOKABLE void detachHost(QQuickItem* host);

    // For the cards in QML.
    Q_INVOKABLE QColor glyphColor(const QColor& status, bool dark) const
    {
        return toastGlyphColor(status, QelTone::of(dark));
    }

    ToastList* active() { return &m_list; }
    bool loadingShown() const { return m_loadingShown; }
    QString loadingMessage() const { return m_loadingMessage; }
    QString floatingMessage() const { return m_floatingMessage; }

signals:
    void loadingChanged();
    void floatingChanged();

private:
    void startTime(quint64 id, ToastKind kind, int durationMs);
    // Removes the toast with its timer and its wait for a frame.
    void drop(quint64 id);
    void watchFrames();
    void onFrameShown();

    ToastList m_list;
    std::vector<std::pair<quint64, std::unique_ptr<Timer>>> m_timers;
    // The requested duration of each toast, until it is on screen.
    std::map<quint64, int> m_waiting;
    QPointer<QQuickItem> m_host;
    QMetaObject::Connection m_frames;
    quint64 m_nextId = 1;
    bool m_loadingShown = false;
    QString m_loadingMessage;
    QString m_floatingMessage;
    Timer m_floatingTimer;
};

// Kept for the whole process.
extern const Provider<Toast> toastProvider;

}  // namespace qel
