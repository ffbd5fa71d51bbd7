// Headers nearly every test source parses, compiled once for all tests.
// Only headers no per-test definition changes belong here: QtTest's qtest.h
// and its event helpers look at QT_GUI_LIB, QT_WIDGETS_LIB and
// QT_NETWORK_LIB, which differ between tests, so each test still reads those
// few small files itself.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtNetwork/QtNetwork>
#include <QtQml/QtQml>
#include <QtQuick/QtQuick>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QtTest/qsignalspy.h>
#include <QtTest/qtestcase.h>
