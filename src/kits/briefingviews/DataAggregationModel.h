#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <utility>

// One row of the briefing editor's figures table: its kind (0 money,
// 1 customers, 2 deals, 3 contacts, 4 activity marks) and up to four
// figure/caption pairs; a pair the kind does not show is "" and "".
class DataAggregationModel final {
public:
    static std::shared_ptr<DataAggregationModel> initWithType(qint64 type, const QString& number1,
                                                              const QString& text1, const QString& number2,
                                                              const QString& text2, const QString& number3,
                                                              const QString& text3, const QString& number4,
                                                              const QString& text4);

    qint64 type = 0;
    QString number1;
    QString text1;
    QString number2;
    QString text2;
    QString number3;
    QString text3;
    QString number4;
    QString text4;
};

// The row's four (caption, number) pairs in column order: (text1, number1)
// to (text4, number4). Every view of a row shows pair i in its column i.
QList<std::pair<QString, QString>> captionsAndNumbers(const DataAggregationModel& row);
