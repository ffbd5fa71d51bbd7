#pragma once
// The system tray as the tray controller uses it: a context menu of plain
// items, an icon from our assets, a tool tip, the speed title, popping the
// menu up and removing the icon; it reports presses on the icon and clicks
// on menu items. QtTrayService is the desktop's real one.

#include "feature/desktop/tray/tray_menu.h"
#include "foundation/providers/provider_container.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

class QAction;
class QMenu;


namespace qel {

enum class TrayMouseButton { left, right };

class TrayService : public Holder {
    Q_OBJECT
public:
    using Holder::Holder;

    // Whether a tray host shows icons at all; without one an icon is
    // invisible and nothing may rely on it to bring the window back.
    virtual bool isAvailable() const = 0;
    virtual void setContextMenu(const QList<TrayMenuItem>& items) = 0;
    // asset: "assets/..." as trayIconAsset gives it. A template image is a
    // shape whose colour the host chooses.
    virtual void setIcon(const QString& asset, bool isTemplate) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // The speed beside the icon; two empty texts mean no title. Hosts that
    // show no text beside an icon (Linux) put it in the tool tip instead.
    virtual void setSpeedTitle(const QString& up, const QString& down) = 0;
    virtual void popUpContextMenu() = 0;
    // Removes the icon; the service shows nothing afterwards.
    virtual void destroy() = 0;

signals:
    void mouseDown(qel::TrayMouseButton button);
    // A menu item with a key was chosen.
    void menuItemClicked(const QString& key);
};

// Over QSystemTrayIcon and a QMenu (needs a QApplication).
class QtTrayService final : public TrayService {
    Q_OBJECT
public:
    QtTrayService();
    ~QtTrayService() override;

    bool isAvailable() const override;
    void setContextMenu(const QList<TrayMenuItem>& items) override;
    void setIcon(const QString& asset, bool isTemplate) override;
    void setToolTip(const QString& text) override;
    void setSpeedTitle(const QString& up, const QString& down) override;
    void popUpContextMenu() override;
    void destroy() override;

    // For checks: the icon (none before the first icon and after destroy)
    // and the menu it pops up.
    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* menu() const { return m_menu.get(); }
    QString toolTip() const;

private:
    void ensureIcon();
    void fillMenu(QMenu* menu, const QList<TrayMenuItem>& items);
    void applyToolTip();
    QIcon picture(const QString& asset, bool isTemplate);

    QPointer<QSystemTrayIcon> m_icon;
    // Each asset's picture is built once per palette and set again as the
    // same icon: a fresh icon for every blink would leave its scaled copies in
    // the toolkit's pixmap cache under new keys, heap that grows with every
    // connect until that cache is full.
    QHash<QString, QIcon> m_pictures;
    qint64 m_picturesPalette = 0;
    std::unique_ptr<QMenu> m_menu;
    QString m_toolTip;
    QString m_speed;
    bool m_destroyed = false;
};

// The application's tray; tests put a recording one in its place.
extern const Provider<TrayService> trayServiceProvider;

// The picture of one of our assets for a tray: a template keeps its shape
// and takes the colours of the host's text, with a thin halo of the window
// colour so it stays visible on light and dark panels alike.
QIcon trayIconImage(const QString& asset, bool isTemplate);

}  // namespace qel
