// The kit's own gallery entries: toasts, both palettes, text styles, icons,
// flags and our drawn images.

#include "core/ui/gallery/gallery.h"
#include "core/ui/toast.h"

namespace {

using qel::gallery::Scene;

// The list behind add() is a static inside a function, made on first use, so registering works
// whichever source file's constants are initialised first.
const bool toastKinds = qel::gallery::add({
    .name = "toast-kinds",
    .source = "qrc:/gallery/core/ui/ToastStage.qml",
    .ready =
        [](Scene& s) {
            // Toasts are raised in ready, once the stage is loaded, through the holder in this
            // scene's own container.
            auto* toast = s.container.read(qel::toastProvider);
            toast->info(QStringLiteral("Switched to the Tokyo line"));
            toast->warning(QStringLiteral("Your membership ends in 3 days"));
            toast->success(QStringLiteral("Checked in: 1 day added"));
            // The longest of the four messages, so the picture also shows how a toast treats long
            // text beside short ones.
            toast->error(QStringLiteral("The service could not be reached. Check your network connection and try "
                                        "again in a moment."));
        },
});

const bool toastLoading = qel::gallery::add({
    .name = "toast-loading",
    .source = "qrc:/gallery/core/ui/ToastStage.qml",
    .ready =
        [](Scene& s) {
            auto* toast = s.container.read(qel::toastProvider);
            // The loading toast is raised first and the floating one right after it, with no clock
            // step between them.
            toast->loading(QStringLiteral("Confirming your order..."));
            toast->floating(QStringLiteral("Link copied"));
        },
});

// With neither fixture nor ready, the scene is shown just as it loads.
const bool paletteSwatches = qel::gallery::add({
    .name = "palette-swatches",
    .source = "qrc:/gallery/core/ui/PaletteSwatches.qml",
});

const bool textStyles = qel::gallery::add({
    .name = "text-styles",
    .source = "qrc:/gallery/core/ui/TextStyles.qml",
});

const bool iconsAndImages = qel::gallery::add({
    .name = "icons-and-images",
    .source = "qrc:/gallery/core/ui/IconsAndImages.qml",
});

const bool pageBackground = qel::gallery::add({
    .name = "page-background",
    .source = "qrc:/gallery/core/ui/BackgroundStage.qml",
});

}  // namespace
