#pragma once
// The pictures screens use by name: icons of the bundled icon font, country
// flags and our own drawn images, all from the resources.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qel {

class Assets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The icon font's ligature for a toolkit icon name ("bar-chart-3",
    // "help-circle"); names the table does not know are used as the font's
    // own names with dashes read as underscores ("check_circle").
    Q_INVOKABLE static QString iconGlyph(const QString& name);
    // The toolkit names the table maps, for checks and the gallery.
    static QStringList knownIconNames();

    // The flag of a two-letter country code (any letter case); an empty
    // address when the code is not two letters or no flag is bundled for it,
    // where the caller shows the globe.
    Q_INVOKABLE static QUrl flagSource(const QString& isoCode);

    // One of our own images: "splash/splash_rocket.svg", "tray/tray_connected.svg".
    Q_INVOKABLE static QUrl image(const QString& relativePath);
};

}  // namespace qel
