/*
 * Packs one figures row from a flat argument list and hands its fields back as an ordered list, so
 * a view can loop over columns.
 */
#include "kits/briefingviews/DataAggregationModel.h"

std::shared_ptr<DataAggregationModel> DataAggregationModel::initWithType(qint64 type, const QString& number1,
                                                                         const QString& text1, const QString& number2,
                                                                         const QString& text2, const QString& number3,
                                                                         const QString& text3, const QString& number4,
                                                                         const QString& text4)
{
    auto row = std::make_shared<DataAggregationModel>();
    row->type = type;
    row->number1 = number1;
    row->text1 = text1;
    row->number2 = number2;
    row->text2 = text2;
    row->number3 = number3;
    row->text3 = text3;
    row->number4 = number4;
    row->text4 = text4;
    return row;
}

QList<std::pair<QString, QString>> captionsAndNumbers(const DataAggregationModel& row)
{
    // The order flips here: initWithType takes each figure before its caption, but in a pair the
    // caption is first. Empty pairs are kept, so the list has four entries and index i stays
    // column i.
    return {{row.text1, row.number1}, {row.text2, row.number2}, {row.text3, row.number3}, {row.text4, row.number4}};
}
