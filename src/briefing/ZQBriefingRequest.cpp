/*
 * Binds the briefing operations of ZQBriefingRequest to their server paths. Each entry names the
 * operation, the record that carries its parameters, the path and the record the answer is read
 * into, so changing what an operation sends or receives starts with its entry here. Saving and
 * deleting a comment share one parameter record but differ in their result.
 */
#include "briefing/ZQBriefingRequest.h"

#include "briefing/ZQBriefingListResultModel.h"
#include "kits/crmrequests/CrmRequestCommon.h"
#include "records/ZQBaseModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomerParamer.h"

// getMyBriefing and getMyBriefingData below use the same path and the same parameter record; they
// differ in the result record alone. A change to that path has to be made in both entries.
CRM_REQUEST_OPERATION(ZQBriefingRequest, getMyBriefingList, ZQBriefingListRequestModel,
                      "/rest/tarnBriefing/getBriefingList", ZQBriefingListResult, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getTarnBriefingApplause, ZQBriefingApplauseRequestModel,
                      "/rest/tarnBriefing/saveLike", ZQBaseResult, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getTarnBriefingSaveComment, ZQBriefingRequestParam,
                      "/rest/tarnBriefing/saveComment", ZQBriefingResultModel, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getTarnBriefingDeleteComment, ZQBriefingRequestParam,
                      "/rest/tarnBriefing/deleteComment", ZQBaseResult, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getDeleteBriefingPayment, ZQBriefingDeleteRequestModel,
                      "/rest/tarnBriefing/deleteBriefing", ZQBaseResult, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getTarnBriefingListAccount, ZQTarnBriefingListAccountParam,
                      "/rest/tarnBriefing/listAccount", ZQCustomerResult, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getMyBriefing, ZQBriefingDetailRequestModel,
                      "/rest/tarnBriefing/getMyBriefing", ZQBriefingListResultModel, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getMyBriefingData, ZQBriefingDetailRequestModel,
                      "/rest/tarnBriefing/getMyBriefing", ZQGetMyBriefingDataRequestResult, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, saveBriefing, ZQSaveBriefingRequestParam,
                      "/rest/tarnBriefing/saveBriefing", ZQSaveBriefingRequestResult, Plain)
CRM_REQUEST_OPERATION(ZQBriefingRequest, getTarnBriefingSumBriefing, ZQDataSummaryRequestParam,
                      "/rest/tarnBriefing/sumBriefing", ZQDataSummaryResultModel, Plain)
