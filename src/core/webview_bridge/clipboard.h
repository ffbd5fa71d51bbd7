#pragma once
// The system clipboard as the bridge uses it. The default holder value is
// the application's clipboard; tests may put another in its place.

#include "foundation/providers/provider_container.h"

#include <QString>
#include <memory>

namespace qel {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts the text on the clipboard; throws QelError when there is none.
    virtual void setText(const QString& text) = 0;
};

// The clipboard of the running Qt GUI application.
class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
};

extern const Provider<ValueHolder<std::shared_ptr<Clipboard>>> clipboardProvider;

}  // namespace qel
