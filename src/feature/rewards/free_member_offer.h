#pragma once
// The one-time free membership offered on home: when the service says the
// signed-in account may still claim it, the page shows the reward dialog
// with "Claim" and "Later"; only "Claim" claims it, and the outcome shows as
// a message. Every failure of the status check is silent, and nothing
// remembers a "Later": the next home page offers it again.
//
//   FreeMemberOffer { id: offer }        // in the page
//   onFreeMemberOfferDue: offer.start()

#include "core/ui/view_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantMap>

namespace qel {

class FreeMemberOfferModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FreeMemberOfferModel(QObject* parent = nullptr);

    // Asks the service and offers the membership when it may be claimed.
    Q_INVOKABLE void start();
    // The offer's dialog closed: true from "Claim", false from "Later",
    // null when dismissed.
    Q_INVOKABLE void answer(int token, const QVariant& result);

signals:
    // {token, title, amount, caption, actionLabel, secondaryLabel}.
    void offerRequested(const QVariantMap& dialog);
    // Internal: a dialog answered.
    void answered(int token, const QVariant& result);

protected:
    void bind(ProviderContainer&) override {}

private:
    static QCoro::Task<void> offer(QPointer<FreeMemberOfferModel> self);
    int m_nextToken = 1;
};

}  // namespace qel
