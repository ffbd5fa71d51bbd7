#pragma once
// The agreement page's view of one legal document ("privacy-policy",
// "user-agreement"): loading, failed (the service gave nothing usable) or
// ready with its HTML text or address. retry() asks for the document again.
// richText is the HTML for a Text in rich-text format: without pictures,
// which such a Text would fetch from wherever the service points it.

#include "core/ui/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qel {

class AgreementViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString agreementType READ agreementType WRITE setAgreementType NOTIFY agreementTypeChanged)
    Q_PROPERTY(Status status READ status NOTIFY documentChanged)
    Q_PROPERTY(QString html READ html NOTIFY documentChanged)
    Q_PROPERTY(QString richText READ richText NOTIFY documentChanged)
    Q_PROPERTY(QString url READ url NOTIFY documentChanged)
public:
    enum Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    using ViewModel::ViewModel;

    QString agreementType() const { return m_type; }
    void setAgreementType(const QString& type);
    Status status() const { return m_status; }
    QString html() const { return m_html; }
    QString richText() const { return m_richText; }
    QString url() const { return m_url; }

    Q_INVOKABLE void retry();

signals:
    void agreementTypeChanged();
    void documentChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void follow();

    QString m_type;
    Status m_status = Loading;
    QString m_html;
    QString m_richText;
    QString m_url;
};

}  // namespace qel
