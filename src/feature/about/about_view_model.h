#pragma once
// The about page's one changing fact: the application's name and version
// as the pill under the product word shows them, nothing while the
// application information loads or when it could not be read.

#include "core/ui/view_model.h"

namespace qel {

class AboutViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "QEL v1.2.3", or "v1.2.3" without a name; "" while unknown.
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
public:
    using ViewModel::ViewModel;
    QString versionText() const { return m_versionText; }

    static QString versionText(const QString& name, const QString& version);

signals:
    void versionTextChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString m_versionText;
};

}  // namespace qel
