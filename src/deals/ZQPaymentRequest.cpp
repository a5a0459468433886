/*
 * Binds each payment operation to its service path, parameter record and reply record, while the
 * shared macro supplies the body.
 */
#include "deals/ZQPaymentRequest.h"

#include "kits/crmrequests/CrmRequestCommon.h"
#include "records/ZQPaymentModel.h"

// The second argument must match a method declared in the header. getAvailStage,
// getPaymentBasicInfo and deletePayment take the same parameter record but differ in path and
// reply, so a copied entry needs both changed.
CRM_REQUEST_OPERATION(ZQPaymentRequest, getPaymentLis, ZQListParamsModel, "/rest/tarnPayment/getList",
                      ZQListResultModel, Plain)
CRM_REQUEST_OPERATION(ZQPaymentRequest, getPaymentListByUser, ZQPaymentListParamsModel,
                      "/rest/tarnPayment/getListByUser", ZQPaymentListResultModel, Plain)
CRM_REQUEST_OPERATION(ZQPaymentRequest, addPayment, ZQAddPaymentParamsModel, "/rest/tarnPayment/save",
                      ZQAddPaymentResultDataModel, Plain)
CRM_REQUEST_OPERATION(ZQPaymentRequest, getAvailStage, ZQAvailStageParamsModel, "/rest/tarnPayment/getAvailStage",
                      ZQAvailStageResultModel, Plain)
CRM_REQUEST_OPERATION(ZQPaymentRequest, getPaymentBasicInfo, ZQAvailStageParamsModel, "/rest/tarnPayment/get",
                      ZQAddPaymentResultDataModel, Plain)
CRM_REQUEST_OPERATION(ZQPaymentRequest, deletePayment, ZQAvailStageParamsModel, "/rest/tarnPayment/delete",
                      ZQPaymentModel, Plain)
