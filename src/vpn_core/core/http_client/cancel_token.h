#pragma once
// Cancels running downloads and requests that were given this token.

#include <QObject>

namespace qel {

class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        emit cancelled();
    }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

}  // namespace qel
