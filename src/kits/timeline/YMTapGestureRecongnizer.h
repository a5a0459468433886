#pragma once

#include "records/ZQRecord.h"
#include "ui/UITapGestureRecognizer.h"

#include <QString>

// A tap that carries the picture list of its row (handed to the picture
// viewer with the tapped view's tag) or the user whose avatar or name it sits on.
class YMTapGestureRecongnizer final : public UITapGestureRecognizer {
    Q_OBJECT
public:
    using UITapGestureRecognizer::UITapGestureRecognizer;

    ListPtr appendArray() const { return appendArray_; }
    void setAppendArray(ListPtr list) { appendArray_ = std::move(list); }
    QString userID() const { return userID_; }
    void setUserID(const QString& id) { userID_ = id; }

private:
    ListPtr appendArray_;
    QString userID_;
};
