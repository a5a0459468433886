#pragma once

#include "server/ZQRequestTool.h"

#include <memory>

class ZQCompanyListParam;

// Requests about the companies registered on the account platform. Class
// operations only; nothing is kept between calls.
class ZQCompanyTool final {
public:
    ZQCompanyTool() = delete;

    static constexpr const char* kCompanyListPath = "/rest/RQUser/requestCompanyListByType";

    // One page of the registered companies: the record's key/values go out
    // as they are, the reply arrives as a ZQCompanyListResult whose `data`
    // holds ZQCompanyModel records. Both callbacks are passed through
    // unchanged; `context` as in ZQHttpTool.
    static void getRegistedCompanyListWithParam(const std::shared_ptr<ZQCompanyListParam>& param,
                                                ZQRequestTool::Success success,
                                                ZQRequestTool::Failure failure,
                                                QObject* context = nullptr);
};
