#pragma once
// The help and support page: the search over the five questions, which
// one is open, the e-mail address support answers on, and the outward
// actions (user guide, live chat with e-mail as its fallback, e-mail).
// Links open as the link rules allow; one that cannot open says so in the
// floating message.

#include "core/ui/view_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>

namespace qel {

class PageLinkContext;
class Translations;
class TranslationProvider;

class HelpViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    // The search box's text as typed (not trimmed).
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The questions kept by the query, in their fixed order: [{key, question, answer}].
    Q_PROPERTY(QVariantList faqs READ faqs NOTIFY faqsChanged)
    // "FAQs", or "FAQs (n)" while a query is entered.
    Q_PROPERTY(QString faqTitle READ faqTitle NOTIFY faqsChanged)
    // "No results found for “query”".
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY faqsChanged)
    // The open question's position in the kept list; -1 for none. It stays
    // a position across queries, so the entry now there is the open one.
    Q_PROPERTY(int expandedIndex READ expandedIndex NOTIFY expandedIndexChanged)
    // The customer e-mail, else the company e-mail, else the generic text.
    Q_PROPERTY(QString emailDescription READ emailDescription NOTIFY emailDescriptionChanged)
public:
    static constexpr int kFaqCount = 5;
    // The questions' key stems in their fixed order.
    static const QStringList& faqKeys();

    // The positions (0..4) of the pairs whose question, else answer, holds
    // the query, ignoring case; an empty query keeps them all.
    static QList<int> filter(const Translations& t, const QString& query);

    explicit HelpViewModel(QObject* parent = nullptr);
    ~HelpViewModel() override;

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    QString query() const { return m_query; }
    void setQuery(const QString& query);
    QVariantList faqs() const { return m_faqs; }
    QString faqTitle() const { return m_faqTitle; }
    QString noResultsText() const { return m_noResultsText; }
    // -1 when the position holds no entry of the kept list.
    int expandedIndex() const { return m_expanded < m_faqs.size() ? m_expanded : -1; }
    QString emailDescription() const { return m_emailDescription; }

    // Opens the entry at position, or closes it when it is the open one.
    Q_INVOKABLE void toggle(int position);
    Q_INVOKABLE void openUserGuide();
    Q_INVOKABLE void openLiveChat();
    Q_INVOKABLE void sendEmail();

signals:
    void viewChanged();
    void queryChanged();
    void faqsChanged();
    void expandedIndexChanged();
    void emailDescriptionChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void rebuild();
    static QCoro::Task<void> userGuide(QPointer<HelpViewModel> self, QPointer<PageLinkContext> context);
    static QCoro::Task<void> liveChat(QPointer<HelpViewModel> self, QPointer<PageLinkContext> context);
    static QCoro::Task<void> email(QPointer<HelpViewModel> self, QPointer<PageLinkContext> context);

    QPointer<QQuickItem> m_view;
    QPointer<PageLinkContext> m_links;
    QPointer<TranslationProvider> m_texts;
    QString m_query;
    QVariantList m_faqs;
    QString m_faqTitle;
    QString m_noResultsText;
    int m_expanded = -1;
    QString m_emailDescription;
};

}  // namespace qel
