#pragma once
// A created order: its id and the payment page's address (url and rUrl are
// the same address).

#include "foundation/model/record.h"

namespace qel {

struct PayResponseModel {
    QString order;
    QString url;
    QString rUrl;
    QEL_RECORD(PayResponseModel, order, url, rUrl)

    Json toJson() const { return Json{{"order", order.toStdString()}, {"url", url.toStdString()}, {"r_url", rUrl.toStdString()}}; }
};

}  // namespace qel
