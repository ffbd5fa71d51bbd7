/*
 * Holds the light and dark colour sets, each built on the first call and then handed out as a
 * reference to the same constant object.
 */
#include "core/ui/app_theme.h"

#include "core/ui/qel_tone.h"

namespace qel {

const AppTheme& AppTheme::light()
{
    // Designated initializers must follow the member order of the class. The two radii are not
    // named here, so they keep their defaults of 18 and 16.
    static const AppTheme t{
        .primary = argb(0xFF4F46E5),
        .onPrimary = Qt::white,
        .secondary = argb(0xFF9333EA),
        .onSecondary = Qt::black,
        .error = argb(0xFFEF4444),
        .onError = Qt::white,
        .surface = Qt::white,
        .onSurface = Qt::black,
        .background = Qt::white,
        .onBackground = Qt::black,
        .scaffold = argb(0xFFF7F8FC),
        .card = withAlpha(Qt::white, 0.80),
        .appBar = withAlpha(Qt::white, 0.70),
        .inputFill = withAlpha(Qt::white, 0.80),
        .inputBorder = argb(0xFFEEEEEE),  // the material palette's grey 200
        .inputFocus = argb(0xFF4F46E5),
        .divider = argb(0xFFE5E7EB),
        .text = Qt::black,
    };
    return t;
}

const AppTheme& AppTheme::dark()
{
    // The border and divider are translucent white, 0x26 being 38 of 255 or about 15 %, so they
    // take on the surface beneath. As in the light set, inputFocus repeats the primary colour as
    // its own value and must be changed along with it.
    static const AppTheme t{
        .primary = argb(0xFF818CF8),
        .onPrimary = Qt::black,
        .secondary = argb(0xFFC084FC),
        .onSecondary = Qt::black,
        .error = argb(0xFFEF4444),
        .onError = Qt::black,
        .surface = argb(0xFF191821),
        .onSurface = Qt::white,
        .background = argb(0xFF121212),
        .onBackground = Qt::white,
        .scaffold = argb(0xFF111019),
        .card = withAlpha(argb(0xFF191821), 0.88),
        .appBar = withAlpha(argb(0xFF191821), 0.72),
        .inputFill = withAlpha(argb(0xFF242231), 0.82),
        .inputBorder = argb(0x26FFFFFF),
        .inputFocus = argb(0xFF818CF8),
        .divider = argb(0x26FFFFFF),
        .text = argb(0xFFF6F4FF),
    };
    return t;
}

}  // namespace qel

#include "moc_app_theme.cpp"
