#pragma once

#include <QString>
#include <memory>

class ZQRecord;
class ZQCustomerResult;
class ZQBuinessListResult;
class ZQContactListResult;
class ZQHomeDRInfoResult;
class ZQWebURLListResult;
class ZQSSQLbsResultModel;
class ZQDRInfoResult;
class ZQDRInfoParamer;

// The JSON reply cache: the last reply record of a few CRM requests, kept in
// "tarn.sqlite" in Documents so that a screen can show it while the same
// request is on its way. Entries hold the record's key/values as indented
// JSON; a read makes a new record of the entry's kind from them.
//
// Class operations only, callable from any thread and synchronous: one lock
// serialises every operation on the one connection, deleteDB's close, remove
// and reopen included. Nothing is reported to callers: a failed save has no
// effect and a failed or missing read gives nothing.
//
// The connection follows the application's Documents folder: when that
// folder moves (a new data folder), the next operation opens the cache there.
class ZQDBTool final {
public:
    ZQDBTool() = delete;

    // Opens (creating when missing) the database and its eight tables.
    // Called on first use; callers need not call it.
    static void initialize();
    // Closes the connection, removes the file and opens a new, empty one.
    static void deleteDB();
    // The file of the cache.
    static QString databasePath();

    // The fixed entries. Saving the home records posts "changeButtonStatus"
    // with "0", saving the home dynamics with "1", on the main thread, after
    // the write whatever its outcome; saving nothing posts nothing.
    static void saveCustomerList(const std::shared_ptr<ZQCustomerResult>& result);
    static std::shared_ptr<ZQCustomerResult> getCustomerList();
    static void saveBusinessList(const std::shared_ptr<ZQBuinessListResult>& result);
    static std::shared_ptr<ZQBuinessListResult> getBusinessList();
    static void saveContactList(const std::shared_ptr<ZQContactListResult>& result);
    static std::shared_ptr<ZQContactListResult> getContactList();
    static void saveHomeRecord(const std::shared_ptr<ZQHomeDRInfoResult>& result);
    static std::shared_ptr<ZQHomeDRInfoResult> getHomeRecord();
    static void saveHomeDynamicData(const std::shared_ptr<ZQHomeDRInfoResult>& result);
    static std::shared_ptr<ZQHomeDRInfoResult> getHomeDynamicData();
    static void saveHomeHeaderData(const std::shared_ptr<ZQHomeDRInfoResult>& result);
    static std::shared_ptr<ZQHomeDRInfoResult> getHomeHeaderData();
    static void saveCrmMenuData(const std::shared_ptr<ZQWebURLListResult>& result);
    static std::shared_ptr<ZQWebURLListResult> getCrmMenuData();
    static void saveSSQResultData(const std::shared_ptr<ZQSSQLbsResultModel>& result);
    static std::shared_ptr<ZQSSQLbsResultModel> getSSQResultData();

    // The per-entity summaries, keyed by the `ID` of the reply's `obj` on
    // save and by the `ID` of the request record on read. A reply without
    // `obj` or an `obj` without `ID` stores nothing.
    static void saveCustomerRecord(const std::shared_ptr<ZQDRInfoResult>& result);
    static std::shared_ptr<ZQDRInfoResult> getCustomerRecordWithParam(const std::shared_ptr<ZQDRInfoParamer>& param);
    static void saveCustomerDynamicData(const std::shared_ptr<ZQDRInfoResult>& result);
    static std::shared_ptr<ZQDRInfoResult> getCustomerDynamicDataWithParam(const std::shared_ptr<ZQDRInfoParamer>& param);
    static void saveBusinessRecord(const std::shared_ptr<ZQDRInfoResult>& result);
    static std::shared_ptr<ZQDRInfoResult> getBusinessRecordWithParam(const std::shared_ptr<ZQDRInfoParamer>& param);
    static void saveBusinessDynamicData(const std::shared_ptr<ZQDRInfoResult>& result);
    static std::shared_ptr<ZQDRInfoResult> getBusinessDynamicDataWithParam(const std::shared_ptr<ZQDRInfoParamer>& param);
    static void saveContactRecord(const std::shared_ptr<ZQDRInfoResult>& result);
    static std::shared_ptr<ZQDRInfoResult> getContactRecordWithParam(const std::shared_ptr<ZQDRInfoParamer>& param);
    static void saveContactDynamicData(const std::shared_ptr<ZQDRInfoResult>& result);
    static std::shared_ptr<ZQDRInfoResult> getContactDynamicDataWithParam(const std::shared_ptr<ZQDRInfoParamer>& param);

    static constexpr const char* kFileName = "tarn.sqlite";
};
