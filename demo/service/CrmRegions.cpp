// The region list: provinces, their cities and the cities' districts,
// under a version.
#include "CrmRegions.h"

#include <QJsonArray>
#include <QJsonObject>

#include <initializer_list>
#include <utility>

// Builds region trees from nodes of one shape and turns a chosen path of names back into codes.
// listData and regionCodes both read the tree given to setRegions, or the small built-in one until
// then, so the codes found belong to the list being served. The wider built-in tree is read by
// neither on its own. A node without children has no "sub" key, which the lookup reads as an empty
// level.
QJsonObject CrmRegions::regionNode(const QString& key, const QString& value, const QJsonArray& sub)
{
    QJsonObject node{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    if (!sub.isEmpty())
        node.insert(QStringLiteral("sub"), sub);
    return node;
}

// The fallback tree until setRegions is called. It is built anew at each call, so callers get a
// copy of their own.
QJsonArray CrmRegions::defaultRegions()
{
    return QJsonArray{
        regionNode(QStringLiteral("110000"), QStringLiteral("北京市"),
                   {regionNode(QStringLiteral("110100"), QStringLiteral("北京市"),
                               {regionNode(QStringLiteral("110105"), QStringLiteral("朝阳区")),
                                regionNode(QStringLiteral("110108"), QStringLiteral("海淀区"))})}),
        regionNode(QStringLiteral("440000"), QStringLiteral("广东省"),
                   {regionNode(QStringLiteral("440100"), QStringLiteral("广州市"),
                               {regionNode(QStringLiteral("440106"), QStringLiteral("天河区")),
                                regionNode(QStringLiteral("440104"), QStringLiteral("越秀区"))}),
                    regionNode(QStringLiteral("440300"), QStringLiteral("深圳市"),
                               {regionNode(QStringLiteral("440305"), QStringLiteral("南山区")),
                                regionNode(QStringLiteral("440304"), QStringLiteral("福田区"))})}),
    };
}

// A larger tree of the same shape, where every city has districts, so a path through it needs all
// three names to give codes.
QJsonArray CrmRegions::wideRegions()
{
    // {code, name} of a level; a city's districts follow it.
    struct Place {
        const char* key;
        const char* name;
    };
    // Makes leaf nodes from a city's districts. Codes are plain digits and pass as Latin-1, while
    // the names are Chinese and have to be read as UTF-8.
    const auto nodes = [](std::initializer_list<Place> places) {
        QJsonArray out;
        for (const Place& place : places)
            out.append(regionNode(QString::fromLatin1(place.key), QString::fromUtf8(place.name)));
        return out;
    };
    const auto city = [](const char* key, const char* name, const QJsonArray& districts) {
        return regionNode(QString::fromLatin1(key), QString::fromUtf8(name), districts);
    };
    const auto province = [](const char* key, const char* name, const QJsonArray& cities) {
        return regionNode(QString::fromLatin1(key), QString::fromUtf8(name), cities);
    };
    return QJsonArray{
        province("110000", "北京市",
                 {city("110100", "北京市",
                       nodes({{"110101", "东城区"}, {"110102", "西城区"}, {"110105", "朝阳区"}, {"110106", "丰台区"},
                              {"110107", "石景山区"}, {"110108", "海淀区"}, {"110109", "门头沟区"}, {"110111", "房山区"},
                              {"110112", "通州区"}, {"110113", "顺义区"}, {"110114", "昌平区"}, {"110115", "大兴区"},
                              {"110116", "怀柔区"}, {"110117", "平谷区"}, {"110118", "密云区"}, {"110119", "延庆区"}}))}),
        province("120000", "天津市",
                 {city("120100", "天津市",
                       nodes({{"120101", "和平区"}, {"120102", "河东区"}, {"120103", "河西区"}, {"120104", "南开区"},
                              {"120105", "河北区"}, {"120106", "红桥区"}, {"120116", "滨海新区"}}))}),
        province("310000", "上海市",
                 {city("310100", "上海市",
                       nodes({{"310101", "黄浦区"}, {"310104", "徐汇区"}, {"310105", "长宁区"}, {"310106", "静安区"},
                              {"310107", "普陀区"}, {"310109", "虹口区"}, {"310110", "杨浦区"}, {"310112", "闵行区"},
                              {"310113", "宝山区"}, {"310115", "浦东新区"}}))}),
        province("320000", "江苏省",
                 {city("320100", "南京市",
                       nodes({{"320102", "玄武区"}, {"320104", "秦淮区"}, {"320105", "建邺区"}, {"320106", "鼓楼区"},
                              {"320115", "江宁区"}})),
                  city("320500", "苏州市",
                       nodes({{"320505", "虎丘区"}, {"320506", "吴中区"}, {"320507", "相城区"}, {"320508", "姑苏区"}}))}),
        province("330000", "浙江省",
                 {city("330100", "杭州市",
                       nodes({{"330102", "上城区"}, {"330105", "拱墅区"}, {"330106", "西湖区"}, {"330108", "滨江区"},
                              {"330109", "萧山区"}, {"330110", "余杭区"}}))}),
        province("440000", "广东省",
                 {city("440100", "广州市",
                       nodes({{"440103", "荔湾区"}, {"440104", "越秀区"}, {"440105", "海珠区"}, {"440106", "天河区"},
                              {"440111", "白云区"}, {"440112", "黄埔区"}, {"440113", "番禺区"}})),
                  city("440300", "深圳市",
                       nodes({{"440303", "罗湖区"}, {"440304", "福田区"}, {"440305", "南山区"}, {"440306", "宝安区"},
                              {"440307", "龙岗区"}}))}),
        province("500000", "重庆市",
                 {city("500100", "重庆市",
                       nodes({{"500103", "渝中区"}, {"500105", "江北区"}, {"500106", "沙坪坝区"}, {"500107", "九龙坡区"},
                              {"500108", "南岸区"}, {"500112", "渝北区"}}))}),
    };
}

// Goes down one level for each name: 北京市, 北京市, 朝阳区 gives State 110000, City 110100 and District
// 110105 in the built-in tree. Searching level by level is what tells the province from the city
// of the same name. The result is either a complete set of codes or empty, never part of one.
QJsonObject CrmRegions::regionCodes(const QJsonArray& names) const
{
    // Each name is looked for among the nodes under the one found before it.
    const char* const keys[] = {"State", "City", "District"};
    QJsonObject codes;
    QJsonArray level = regions_ ? *regions_ : defaultRegions();
    // Names past the third are ignored, which also keeps i within the three keys.
    for (qsizetype i = 0; i < names.size() && i < 3; ++i) {
        // Starts empty at each level, so a name that isn't found can't pass with the node of the
        // level above. The search runs on after a match, so of two equal names the last counts.
        QJsonObject found;
        for (const QJsonValue& node : std::as_const(level))
            if (node.toObject().value(QStringLiteral("value")).toString() == names.at(i).toString())
                found = node.toObject();
        // One unknown name drops the codes already found. This also covers a third name given for
        // a city that has no districts.
        if (found.isEmpty())
            return {};
        codes.insert(QLatin1String(keys[i]), found.value(QStringLiteral("key")).toString());
        // After the last name, level holds the children of the node found, which the check below
        // uses to see whether a city has districts.
        level = found.value(QStringLiteral("sub")).toArray();
    }
    // A city without districts is a whole region by itself.
    if (codes.contains(QStringLiteral("City")) && !codes.contains(QStringLiteral("District")) && level.isEmpty())
        codes.insert(QStringLiteral("District"), QString());
    // A path that stops early gives nothing: 广东省, 深圳市 alone is empty in the built-in tree, because
    // that city has districts to choose from. No names at all give nothing either.
    return codes.contains(QStringLiteral("District")) ? codes : QJsonObject();
}

// Version and tree are replaced together, so the list isn't sent under the version of another. An
// empty array counts as set and is served as an empty list, without falling back to the built-in
// tree.
void CrmRegions::setRegions(const QString& version, const QJsonArray& provinces)
{
    regionVersion_ = version;
    regions_ = provinces;
}

// The version is sent as last set, also while the built-in tree stands in for the list.
QJsonObject CrmRegions::listData() const
{
    return QJsonObject{{QStringLiteral("version"), regionVersion_},
                       {QStringLiteral("list"), regions_ ? *regions_ : defaultRegions()}};
}
