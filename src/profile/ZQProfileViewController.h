#pragma once

#include "records/ZQRecord.h"
#include "ui/UIViewController.h"

// The screen of one user, the signed-in one or another. Made by plain
// construction (the "me" tab) or from its resource "ZQProfileViewController"
// for another user, who is given with setUser (a person record with at
// least its ID). The user is also reachable as the property "user".
class ZQProfileViewController final : public UIViewController {
    Q_OBJECT
    Q_PROPERTY(RecordPtr user READ user WRITE setUser)
public:
    static constexpr const char* kResourceName = "ZQProfileViewController";

    explicit ZQProfileViewController(QObject* parent = nullptr);

    RecordPtr user() const;
    // Keeps the record (the same object, not a copy).
    void setUser(const RecordPtr& user);
    // The ID of the shown user; empty for none.
    QString userID() const;

private:
    RecordPtr user_;
};
