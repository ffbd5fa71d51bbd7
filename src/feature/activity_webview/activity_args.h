#pragma once
// What opens an activity page: the business code, the address, the header
// title until the page sets its own, whether a sign-in or a signed address
// is needed, and query values added to the address.
//
// Arguments are compared by identity: two argument objects are never equal,
// even with the same fields, so each opened page keys its own preparation
// state. A copy of an ActivityArgs shares the one object.

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace qel {

// Ordered text pairs: the activity's extra values and the route query.
using TextPairs = QList<QPair<QString, QString>>;

class ActivityArgs {
public:
    struct Fields {
        QString bizCode;
        QString url;
        std::optional<QString> title;
        bool needLogin = false;
        bool needSignature = false;
        // Unique keys, in their order (a repeated key takes the later value
        // in the earlier place).
        TextPairs extra;
        // Rebuilt from a location's query (fromQuery): a link or a page's own
        // navigation may have asked for any address, so it is loaded with
        // none of the client's values (no application key, no signature,
        // whatever needSignature says).
        bool fromLocation = false;
    };

    // No arguments at all (isNull).
    ActivityArgs() = default;
    explicit ActivityArgs(Fields fields);

    bool isNull() const { return !m_d; }
    const QString& bizCode() const { return fields().bizCode; }
    const QString& url() const { return fields().url; }
    const std::optional<QString>& title() const { return fields().title; }
    bool needLogin() const { return fields().needLogin; }
    bool needSignature() const { return fields().needSignature; }
    const TextPairs& extra() const { return fields().extra; }
    bool fromLocation() const { return fields().fromLocation; }
    // The address gets the user id, a time stamp and a signature.
    bool signs() const { return needSignature() && !fromLocation(); }

    // Identity.
    bool operator==(const ActivityArgs& other) const { return m_d == other.m_d; }
    bool operator<(const ActivityArgs& other) const { return serial() < other.serial(); }
    // Unique per argument object of the process; 0 for none.
    quint64 serial() const { return m_d ? m_d->serial : 0; }

    // The route's query: bizCode, url, title (when there is one), needLogin,
    // needSignature ("1" or "0"), extra (its JSON object text, when not empty).
    TextPairs toQuery() const;
    // The reverse, from a location's query values. An "extra" that is not a
    // JSON object gives no extra values.
    static ActivityArgs fromQuery(const TextPairs& query);
    static ActivityArgs fromQuery(const QVariantMap& query);

    // "/activity" with toQuery() form-encoded.
    QString location() const;

private:
    struct Data {
        Fields fields;
        quint64 serial = 0;
    };
    const Fields& fields() const;
    std::shared_ptr<const Data> m_d;
};

// Query texts as an HTML form sends them: every byte but letters, digits and
// "-._~" percent-encoded, a blank as "+".
QString formEncode(const QString& text);
QString formEncode(const TextPairs& pairs);
// The reverse for one query text: "+" as a blank, escapes decoded; a pair
// without "=" has the empty value.
TextPairs formDecode(const QString& query);

}  // namespace qel

Q_DECLARE_METATYPE(qel::ActivityArgs)
