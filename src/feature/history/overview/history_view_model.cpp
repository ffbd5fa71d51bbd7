/*
 * Keeps a shared HistoryOverview working out just the period on the page. bind watches the
 * provider and hands each overview to showFrom, which moves the signal connection and the shown
 * period from the old one to the new; selectPeriod moves the shown period within one overview. A
 * period once shown is hidden again when another takes its place, when the overview is replaced
 * or, at the latest, in the destructor.
 */
#include "feature/history/overview/history_view_model.h"

namespace qel {

QelGradient HistoryViewModel::statGradient(int index)
{
    switch (index) {
    case 0:
        return QelGradient::diagonal({{0, argb(0xFF23D6C8)}, {1, argb(0xFF18C37E)}});
    case 1:
        return QelGradients::accent();
    case 2:
        return QelGradient::diagonal({{0, argb(0xFF4338CA)}, {0.5, argb(0xFF6B21A8)}, {1, argb(0xFF9D174D)}});
    default:
        return QelGradient::diagonal({{0, argb(0xFFFBBF24)}, {1, argb(0xFFF97316)}});
    }
}

QVariantList HistoryViewModel::statGradients()
{
    QVariantList list;
    for (int i = 0; i < 4; ++i)
        list << QVariant::fromValue(statGradient(i));
    return list;
}

HistoryViewModel::~HistoryViewModel()
{
    // The overview can outlive the page and would otherwise go on counting this period as shown.
    if (m_overview)
        m_overview->hide(m_period);
}

QObjectList HistoryViewModel::rows() const
{
    QObjectList list;
    if (m_overview)
        for (int p = 0; p < kPeriodCount; ++p)
            list << m_overview->rows(p);
    return list;
}

void HistoryViewModel::selectPeriod(int period)
{
    if (period < 0 || period >= kPeriodCount || period == m_period)
        return;
    const int before = m_period;
    m_period = period;
    // Worked out before the page reads it.
    if (m_overview) {
        m_overview->show(period);
        m_overview->hide(before);
    }
    emit periodChanged();
}

void HistoryViewModel::bind(ProviderContainer&)
{
    watch(historyOverviewProvider, [this](HistoryOverview* overview) { showFrom(overview); });
}

void HistoryViewModel::showFrom(HistoryOverview* overview)
{
    if (overview == m_overview)
        return;
    if (m_overview) {
        // Without this the old overview's viewsChanged would still reach the page.
        disconnect(m_overview, nullptr, this, nullptr);
        m_overview->hide(m_period);
    }
    m_overview = overview;
    if (overview) {
        connect(overview, &HistoryOverview::viewsChanged, this, &HistoryViewModel::viewsChanged);
        overview->show(m_period);
    }
    emit rowsChanged();
    emit viewsChanged();
}

}  // namespace qel

#include "moc_history_view_model.cpp"
