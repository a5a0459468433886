#pragma once

// Registration of the record kinds of each folder, called once by
// ZQRecordRegistry (an explicit list, so a static library keeps them all).
void registerBaseRecords();
void registerSessionRecords();
void registerPeopleRecords();
void registerActivityRecords();
void registerSummaryRecords();
void registerCustomerRequestRecords();
void registerTimelineRequestRecords();
void registerAnalysisRequestRecords();
void registerBriefingRecords();
void registerRegionRecords();
void registerImStoreRecords();
void registerTimelineRecords();
void registerBriefingRowRecords();
void registerProfileRecords();
void registerHomeRecords();
void registerPaymentRecords();
