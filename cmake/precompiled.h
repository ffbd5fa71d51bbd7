// The headers nearly every library unit and test unit of this project reads,
// compiled once (see qel_use_precompiled in QelModule.cmake). Only headers
// that test none of the QT_*_LIB macros belong here: a unit takes the
// precompiled form only when it defines at least the macros it was made with.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>
