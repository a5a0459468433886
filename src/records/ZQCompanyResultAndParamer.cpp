/*
 * Names ZQCompanyModel as the element kind of a company reply's `data`.
 */
#include "records/ZQCompanyResultAndParamer.h"

ZQ_DEFINE_ELEMENT_TABLE(ZQCompanyListResult, {"data", "ZQCompanyModel"})
