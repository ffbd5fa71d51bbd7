/*
 * Reuses the stored controller secret when it has the right form, and otherwise draws and stores a
 * new one.
 */
#include "core/connect/config/controller_secret.h"

#include "foundation/logger/logger.h"

#include <QRandomGenerator>

namespace qel {

bool isControllerSecret(const QString& text)
{
    if (text.size() != 16)
        return false;
    for (QChar c : text) {
        // isLetterOrNumber also accepts letters such as "é", so the limit of 127 is what narrows
        // the test to A-Z, a-z and 0-9.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

QCoro::Task<QString> controllerSecret(PreferencesStorePtr store)
{
    std::optional<QString> stored;
    try {
        stored = store->getString(kControllerSecretKey);
    } catch (...) {
        // Another kind of value: replaced below.
    }
    if (stored && isControllerSecret(*stored))
        co_return *stored;
    static const QLatin1StringView alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString secret;
    auto* random = QRandomGenerator::system();
    // The upper bound is exclusive: with 62 characters the index runs from 0 to 61. The length
    // must stay the one isControllerSecret demands, or each call would discard the stored secret.
    for (int i = 0; i < 16; ++i)
        secret.append(QChar(alphabet.at(random->bounded(int(alphabet.size())))));
    if (!co_await store->setString(kControllerSecretKey, secret))
        Logger::named(QStringLiteral("ControllerSecret")).warning(QStringLiteral("controller secret not stored"));
    co_return secret;
}

}  // namespace qel
