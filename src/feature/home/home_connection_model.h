#pragma once
// The connection card, the routing-mode cards and the floating connect bar
// of the home screen: what they show of the connection, the live figures,
// the line in use and the routing mode, and their taps. Taps on the launch
// controls are ignored while the tunnel switches; they never wait for the
// connect to end (progress and failures arrive through the state).

#include "core/ui/view_model.h"
#include "feature/home/connection_card_rules.h"

#include <QColor>

namespace qel {

class HomeConnectionModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "idle", "igniting", "orbit".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool switching READ switching NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString orbLabel READ orbLabel NOTIFY changed)
    // The running duration beside the caption (orbit only).
    Q_PROPERTY(QString clock READ clock NOTIFY changed)

    // The route row.
    Q_PROPERTY(QString flagCode READ flagCode NOTIFY changed)
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(QString latencyText READ latencyText NOTIFY changed)
    Q_PROPERTY(int delayMs READ delayMs NOTIFY changed)
    Q_PROPERTY(int signalBars READ signalBars NOTIFY changed)
    Q_PROPERTY(QColor signalColour READ signalColour NOTIFY changed)
    // Present only with both a label and a tier.
    Q_PROPERTY(QString groupLabel READ groupLabel NOTIFY changed)
    Q_PROPERTY(int groupTier READ groupTier NOTIFY changed)

    // The statistic tiles.
    Q_PROPERTY(QString downloadValue READ downloadValue NOTIFY changed)
    Q_PROPERTY(QString downloadUnit READ downloadUnit NOTIFY changed)
    Q_PROPERTY(QString uploadValue READ uploadValue NOTIFY changed)
    Q_PROPERTY(QString uploadUnit READ uploadUnit NOTIFY changed)
    Q_PROPERTY(QString timeValue READ timeValue NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)

    // The floating bar.
    Q_PROPERTY(bool barShown READ barShown NOTIFY changed)
    Q_PROPERTY(QString barStatus READ barStatus NOTIFY changed)
    Q_PROPERTY(QString speedLine READ speedLine NOTIFY changed)

    // "smart" or "global".
    Q_PROPERTY(QString routeMode READ routeMode NOTIFY changed)

    // Whether the page is on screen (the page binds it to its window). Off
    // screen, the once-a-second figures (speeds, running time, delay) wait:
    // re-laying out their texts every second is what a client closed into
    // the tray would otherwise spend its time on. Back on screen they show
    // the figures of that moment. The phase and everything else stay live.
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)

public:
    using ViewModel::ViewModel;

    QString phase() const { return enumName(m_phase); }
    RocketPhase rocketPhase() const { return m_phase; }
    bool switching() const { return m_switching; }
    QString pillText() const { return m_texts.pill; }
    QString caption() const { return m_texts.caption; }
    QString title() const { return m_texts.title; }
    QString orbLabel() const { return m_texts.orbLabel; }
    QString clock() const { return m_clock; }
    QString flagCode() const { return m_flagCode; }
    QString serverName() const { return m_serverName; }
    QString latencyText() const { return m_latency; }
    int delayMs() const { return int(m_delayMs); }
    int signalBars() const { return m_bars.lit; }
    QColor signalColour() const { return m_bars.colour; }
    QString groupLabel() const { return m_groupLabel; }
    int groupTier() const { return m_groupTier; }
    QString downloadValue() const { return m_stats.download.value; }
    QString downloadUnit() const { return m_stats.download.unit; }
    QString uploadValue() const { return m_stats.upload.value; }
    QString uploadUnit() const { return m_stats.upload.unit; }
    QString timeValue() const { return m_stats.time.value; }
    bool active() const { return m_stats.active; }
    bool barShown() const { return m_barShown; }
    QString barStatus() const { return m_texts.barStatus; }
    QString speedLine() const { return m_speedLine; }
    QString routeMode() const { return m_routeMode; }
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);

    // The launch orb: toggles the tunnel unless it is switching.
    Q_INVOKABLE void launch();
    // The floating bar's button: the same, and nothing while the bar is hidden.
    Q_INVOKABLE void barLaunch();
    // A tap on a routing-mode card, also on the one already chosen.
    Q_INVOKABLE void chooseRouteMode(const QString& mode);
    // The route row leads to the server list.
    Q_INVOKABLE void openServers();

    // How many toggles the taps started (tests).
    int toggles() const { return m_toggles; }

signals:
    void changed();
    void onScreenChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void recompute();
    void toggle();

    RocketPhase m_phase = RocketPhase::idle;
    bool m_switching = false;
    PhaseTexts m_texts;
    QString m_clock;
    QString m_flagCode;
    QString m_serverName;
    QString m_latency;
    qint64 m_delayMs = 0;
    SignalBars m_bars;
    QString m_groupLabel;
    int m_groupTier = 0;
    CardStats m_stats;
    bool m_barShown = false;
    QString m_speedLine;
    QString m_routeMode = QStringLiteral("smart");
    int m_toggles = 0;
    bool m_onScreen = true;
    // Figures came while off screen.
    bool m_stale = false;
};

}  // namespace qel
