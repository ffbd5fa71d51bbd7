// The hero panel, ring metric and text field of the account service pages.

#include "core/ui/gallery/gallery.h"

namespace {

const bool panels = qel::gallery::add({
    .name = "service-page-panels",
    .source = "qrc:/gallery/feature/qel_pages/ServicePanels.qml",
});

}  // namespace
