#pragma once

#include "foundation/IndexPath.h"
#include "ui/UIButton.h"

#include <QString>
#include <optional>

// A timeline button that carries what it acts for: the row or picture
// (`appendIndexPath`) and the object it opens (id, type code, coordinates).
class YMButton final : public UIButton {
    Q_OBJECT
public:
    explicit YMButton(QWidget* parent = nullptr);

    std::optional<IndexPath> appendIndexPath() const { return appendIndexPath_; }
    void setAppendIndexPath(const std::optional<IndexPath>& path) { appendIndexPath_ = path; }
    QString objID() const { return objID_; }
    void setObjID(const QString& id) { objID_ = id; }
    QString objType() const { return objType_; }
    void setObjType(const QString& type) { objType_ = type; }
    QString Lat() const { return lat_; }
    void setLat(const QString& lat) { lat_ = lat; }
    QString Lng() const { return lng_; }
    void setLng(const QString& lng) { lng_ = lng; }

private:
    std::optional<IndexPath> appendIndexPath_;
    QString objID_;
    QString objType_;
    QString lat_;
    QString lng_;
};
