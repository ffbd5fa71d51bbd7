// The process entry: a title-bar start, or the client with its start-up.

#include "bootstrap/disk_room.h"
#include "bootstrap/entry_args.h"
#include "bootstrap/process_limits.h"
#include "bootstrap/single_instance.h"
#include "core/account/connection_reporter.h"
#include "core/connect/connect_notifier.h"
#include "core/localization/locale_settings.h"
#include "core/network/http_client_provider.h"
#include "gen/translations.h"
#include "foundation/logger/logger.h"
#include "foundation/logger/logger_controller.h"
#include "foundation/providers/provider_container.h"
#include "bootstrap/app_startup.h"
#include "bootstrap/warm_up.h"
#include "bootstrap/web_graphics.h"
#include "core/ui/qml_binding.h"
#include "core/ui/window_driver.h"
#include "feature/app/app_stage.h"
#include "feature/desktop/desktop_shell.h"
#include "feature/desktop/desktop_system_tray_controller.h"
#include "feature/desktop/desktop_window_controller.h"
#include "feature/desktop/lifecycle_channel.h"
#include "feature/desktop/window_manager.h"
#include "vpn_core/core/app_directories.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <sys/stat.h>

using namespace qel;

namespace {
// How long quitting waits for the service to hear that the connection ended.
constexpr int kStopReportLimitMs = 2'000;
}  // namespace

int main(int argc, char* argv[])
{
    // Every file and folder this process makes (database, logs, profiles,
    // preferences) is its owner's alone from the moment it exists.
    ::umask(077);
    raiseOpenFileLimit();

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // The title bar of a web-page window belongs to a window this desktop
    // build never splits into its own process: nothing to draw here.
    if (const auto titleBar = parseTitleBarStart(args)) {
        LoggerController::preInit();
        Logger::named(QStringLiteral("bootstrap"))
            .info(QStringLiteral("web_view_title_bar start for window %1 with height %2: nothing to show")
                      .arg(titleBar->windowId)
                      .arg(titleBar->height));
        return 0;
    }

    // Before anything loads the graphics driver: on a full disk its shader
    // cache would end the process.
    const QString shaderCacheOff = turnShaderCacheOffWithoutRoom();

    // The window draws with OpenGL, which web pages draw through too (see
    // shareWindowGraphicsWithWebPages): no share context is made up front.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QEL"));
    QApplication::setOrganizationName(QStringLiteral("QEL"));
    QApplication::setQuitOnLastWindowClosed(false);

    // One client per support folder: a second start shows the first one's
    // window and ends before it reads or writes anything there.
    SingleInstance instance(AppDirectories::applicationSupportDir());
    switch (instance.claim()) {
    case SingleInstance::Claim::first:
    case SingleInstance::Claim::unguarded:
        break;
    case SingleInstance::Claim::handedOver:
        std::fprintf(stderr, "QEL is already running for this user; its window was asked to show\n");
        return 0;
    case SingleInstance::Claim::unanswered:
        std::fprintf(stderr, "QEL is already running for this user but does not answer\n");
        return 1;
    }

    LocaleSettings::instance().useDeviceLocale();

    ProviderContainer container;
    applyProductionOverrides(container);

    QQmlApplicationEngine engine;
    prepareQmlEngine(engine, container);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qel/App/Main.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fprintf(stderr, "the main window could not be created\n");
        return 1;
    }

    shareWindowGraphicsWithWebPages(*window);
    warmFirstScreens(engine, *window);

    // End-to-end tests of development builds drive the window through it.
    WindowDriver::startFromEnvironment(&app);

    QtWindowManager windowManager(window);
    QtLifecycleChannel lifecycle;
    lifecycle.watchTerminationSignals();
    container.overrideWith(desktopPlatformProvider, [&](Ref&) {
        DesktopPlatform platform;
        platform.windowManager = &windowManager;
        platform.lifecycle = &lifecycle;
        QPointer<ProviderContainer> c(&container);
        platform.stopConnection = [c]() -> QCoro::Task<void> {
            if (!c)
                co_return;
            co_await c->read(connectNotifierProvider)->stop(0);
            // The service closes the session's record on the report sent
            // after the stop: a moment for it, no more, as the service may
            // not answer.
            if (c && !co_await c->read(connectionReportingProvider)->finished(kStopReportLimitMs))
                Logger::named(QStringLiteral("app")).warning(QStringLiteral("the service did not hear the connection end before exit"));
        };
        platform.shutdownTray = [c]() -> QCoro::Task<void> {
            if (c)
                c->read(desktopSystemTrayControllerProvider)->shutdown();
            co_return;
        };
        platform.exitProcess = [](int code) { QCoreApplication::exit(code); };
        return new ValueHolder<DesktopPlatform>(platform);
    });

    DesktopShell shell(container, windowManager);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, [&] {
        Logger::app().info(QStringLiteral("another start of the program asked for the window"));
        auto* controller = container.read(desktopWindowControllerProvider);
        // Until the window is prepared, the start-up shows it anyway.
        if (!controller->initialized())
            return;
        if (windowManager.isMinimized())
            windowManager.restore();
        controller->open();
    });
    auto enterApplication = [&] {
        // The application tree's entry keeps the tray in step with the
        // holders; from here on the close button asks the shell.
        showApplication(container);
        shell.start();
        releaseStartupMemoryAfterNextFrame(*window);
        Logger& log = Logger::app();
        if (!instance.problem().isEmpty())
            log.warning(QStringLiteral("no guard against a second client over this folder: ") + instance.problem());
        if (!shaderCacheOff.isEmpty())
            log.info(QStringLiteral("graphics shader cache off for this run: ") + shaderCacheOff);
        const QString support = AppDirectories::applicationSupportDir();
        if (supportDiskFull(support)) {
            log.warning(QStringLiteral("the disk holding %1 is full: settings and history cannot be saved").arg(support));
            if (const auto toast = container.read(toastSinkProvider)->value())
                toast->warning(LocaleSettings::instance().currentTranslations()[u"desktop.diskFull"].text(), 8000);
        }
    };

    QPointer<ProviderContainer> guard(&container);
    [](QPointer<ProviderContainer> c, std::function<void()> show) -> QCoro::Task<void> {
        try {
            co_await lazyBootstrap(*c, std::move(show));
        } catch (...) {
            const ErrorInfo e = currentErrorInfo();
            Logger::named(QStringLiteral("bootstrap")).error(QStringLiteral("start-up failed"), e.error, e.stackTrace);
        }
    }(guard, enterApplication);

    const int code = app.exec();
    engine.clearComponentCache();
    return code;
}
