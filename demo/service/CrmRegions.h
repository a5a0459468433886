#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The region list the customer form picks a place from: a tree of
// {"key", "value", "sub"} nodes (provinces, their cities, the cities'
// districts) under a version; defaultRegions() until set.
class CrmRegions final {
public:
    void setRegions(const QString& version, const QJsonArray& provinces);
    // 北京市 (its city named like it) with 北京市 朝阳区 and 海淀区; 广东省
    // with 广州市 (天河区, 越秀区) and 深圳市 (南山区, 福田区). Version "1".
    static QJsonArray defaultRegions();
    // A node of the tree.
    static QJsonObject regionNode(const QString& key, const QString& value, const QJsonArray& sub = {});
    // The municipalities and several provinces' main cities, each city with
    // its districts, under their administrative codes.
    static QJsonArray wideRegions();
    // The keys of a region named by its province, city and district (as
    // the customer form posts them: "State", "City", "District") in the
    // list served now; {} when a name is not found at its level.
    QJsonObject regionCodes(const QJsonArray& names) const;
    // What the region list answers, whatever version was asked: {"version", "list"}.
    QJsonObject listData() const;

private:
    QString regionVersion_ = QStringLiteral("1");
    std::optional<QJsonArray> regions_;
};
