#pragma once
// The operations the shell needs of its one desktop window.

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QWindow;

namespace qel {

struct DisplayArea {
    QRect full;                   // position and full size
    std::optional<QRect> visible;  // without task bars and menu bars, when known
};

class WindowManager {
public:
    virtual ~WindowManager() = default;
    virtual QCoro::Task<void> ensureInitialized() = 0;
    virtual QCoro::Task<void> waitUntilReadyToShow() = 0;
    virtual void setTitleBarStyleNormal() = 0;
    virtual bool isFullScreen() const = 0;
    virtual void leaveFullScreen() = 0;
    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void restore() = 0;
    virtual void setSize(QSize size) = 0;
    virtual QSize size() const = 0;
    virtual void setPosition(QPoint topLeft) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void setSkipTaskbar(bool skip) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual void destroy() = 0;
    virtual void setPreventClose(bool prevent) = 0;
    virtual QPoint cursorPosition() const = 0;
    virtual QList<DisplayArea> displays() const = 0;
    virtual DisplayArea primaryDisplay() const = 0;
    // Called when the user asks to close the window while prevent-close is on.
    virtual void setCloseHandler(std::function<void()> handler) = 0;
};

// The window's top-left corner that centres `window` on the display under
// the pointer (else the primary display), within its visible area.
QPoint centredPosition(const WindowManager& wm, QSize window);

// Over a QWindow (a QQuickWindow in the application).
class QtWindowManager : public WindowManager {
public:
    explicit QtWindowManager(QWindow* window);
    ~QtWindowManager() override;

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow() override;
    void setTitleBarStyleNormal() override;
    bool isFullScreen() const override;
    void leaveFullScreen() override;
    bool isMaximized() const override;
    void unmaximize() override;
    bool isMinimized() const override;
    void restore() override;
    void setSize(QSize size) override;
    QSize size() const override;
    void setPosition(QPoint topLeft) override;
    void setMinimumSize(QSize size) override;
    void setSkipTaskbar(bool skip) override;
    void setTitle(const QString& title) override;
    void show() override;
    void hide() override;
    void focus() override;
    void destroy() override;
    void setPreventClose(bool prevent) override;
    QPoint cursorPosition() const override;
    QList<DisplayArea> displays() const override;
    DisplayArea primaryDisplay() const override;
    void setCloseHandler(std::function<void()> handler) override;

    QWindow* window() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qel
