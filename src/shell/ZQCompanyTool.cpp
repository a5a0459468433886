/*
 * Posts the company list query through ZQRequestTool, passing the meta-object of
 * ZQCompanyListResult to name the reply's record type; both callbacks are moved along, so nothing
 * stays behind here after the call.
 */
#include "shell/ZQCompanyTool.h"

#include "records/ZQCompanyResultAndParamer.h"

void ZQCompanyTool::getRegistedCompanyListWithParam(const std::shared_ptr<ZQCompanyListParam>& param,
                                                    ZQRequestTool::Success success,
                                                    ZQRequestTool::Failure failure, QObject* context)
{
    ZQRequestTool::postPELKRequestWithPath(QString::fromLatin1(kCompanyListPath), param,
                                           ZQCompanyListResult::staticMetaObject, std::move(success),
                                           std::move(failure), context);
}
