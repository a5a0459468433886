#pragma once

#include "records/ZQRecord.h"

#include <QString>

// The reload-needed flags between screens: a screen that changes data sets
// the flag of each screen showing that data; the owning screen reloads when
// it next appears with its flag set and clears the flag when its load
// delivered a result. In memory only, for the life of the process.
//
// instance() is safe from any thread (the first calls create one instance);
// the fields are read and written on the main thread.
class RefreshFlagTool final {
public:
    static RefreshFlagTool& instance();

    RefreshFlagTool(const RefreshFlagTool&) = delete;
    RefreshFlagTool& operator=(const RefreshFlagTool&) = delete;

    // The home page's records and dynamics feed.
    bool reloadHomePageRecordData() const { return reloadHomePageRecordData_; }
    void setReloadHomePageRecordData(bool value) { reloadHomePageRecordData_ = value; }
    // The customer detail screen's activity timeline.
    bool reloadCustomRecordData() const { return reloadCustomRecordData_; }
    void setReloadCustomRecordData(bool value) { reloadCustomRecordData_ = value; }
    // The deal detail screen's activity timeline.
    bool reloadBusinessRecordData() const { return reloadBusinessRecordData_; }
    void setReloadBusinessRecordData(bool value) { reloadBusinessRecordData_ = value; }
    // The contact detail screen's activity timeline.
    bool reloadContactRecordData() const { return reloadContactRecordData_; }
    void setReloadContactRecordData(bool value) { reloadContactRecordData_ = value; }
    // The profile's own records and dynamics list.
    bool reloadMyRecordData() const { return reloadMyRecordData_; }
    void setReloadMyRecordData(bool value) { reloadMyRecordData_ = value; }
    // Raised with the others by the record detail screen; no screen reads it.
    bool reloadTARecordData() const { return reloadTARecordData_; }
    void setReloadTARecordData(bool value) { reloadTARecordData_ = value; }
    // The briefing list.
    bool reloadBeiefingData() const { return reloadBeiefingData_; }
    void setReloadBeiefingData(bool value) { reloadBeiefingData_ = value; }

    // Free slots.
    QString date1() const { return date1_; }
    void setDate1(const QString& value) { date1_ = value; }
    QString date2() const { return date2_; }
    void setDate2(const QString& value) { date2_ = value; }
    QString date3() const { return date3_; }
    void setDate3(const QString& value) { date3_ = value; }
    // Free list slots, each a new empty list at creation.
    ListPtr array1() const { return array1_; }
    void setArray1(ListPtr value) { array1_ = std::move(value); }
    ListPtr array2() const { return array2_; }
    void setArray2(ListPtr value) { array2_ = std::move(value); }

private:
    RefreshFlagTool();

    bool reloadHomePageRecordData_ = false;
    bool reloadCustomRecordData_ = false;
    bool reloadBusinessRecordData_ = false;
    bool reloadContactRecordData_ = false;
    bool reloadMyRecordData_ = false;
    bool reloadTARecordData_ = false;
    bool reloadBeiefingData_ = false;
    QString date1_;
    QString date2_;
    QString date3_;
    ListPtr array1_;
    ListPtr array2_;
};
