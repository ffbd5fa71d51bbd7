/*
 * Joins the fixed namespace, a dot and the name as given; an empty name leaves a trailing dot.
 */
#include "foundation/preferences/api_config.h"

namespace qel {

QString ApiConfig::key(const QString& name)
{
    return QString::fromLatin1(kNamespace) + u'.' + name;
}

}  // namespace qel
