// The chat screen's first page of history: 1,000 message dictionaries of a
// history reply mapped to message records, parsed and measured, beside the
// JSON parse of the same reply with the same texts laid out by a bare
// QTextLayout (the records' rows must be measured, so a baseline that only
// parses would not do the same work).
#include "BareTextLayout.h"
#include "im/store/IMMessageModel.h"
#include "ui/Style.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMessages = 1000;

QVariantMap historyMessage(int i)
{
    QVariantMap message{{"id", 900000 + i}, {"uid", 7 + i % 3}, {"fid", 25}, {"ftype", 2}, {"qz_id", 88},
                        {"sendtime", 1765000000 + i * 30}, {"mh", QStringLiteral("同事%1").arg(i % 3)},
                        {"avatar", QStringLiteral("http://static.example/avatar/%1").arg(i % 3)}};
    switch (i % 8) {
    case 0:
    case 1:
    case 2:
        message.insert("mtype", 0);
        message.insert("msg", QStringLiteral("@1024@@林 第%1条消息，明天下午三点到客户那里开会[蛋糕] http://a.cn/%1 #周报#")
                                  .arg(i));
        break;
    case 3:
        message.insert("mtype", 1);
        message.insert("msg", QStringLiteral("http://static.example/p/%1.jpg").arg(i));
        break;
    case 4:
        message.insert("mtype", 2);
        message.insert("msg", QStringLiteral("http://static.example/v/%1.mp3").arg(i));
        message.insert("duration", 1500 + i);
        break;
    case 5:
        message.insert("mtype", 4);
        message.insert("msg", QStringLiteral(R"({"filepath":"/f/%1.doc","name":"报价%1.doc","size":"12K","ext_num":"3"})")
                                  .arg(i));
        break;
    case 6:
        message.insert("mtype", 255);
        message.insert("msg", QStringLiteral("{action = \"tlz_rename\"; data = {newName = \"项目组%1\";};}").arg(i));
        break;
    default:
        message.insert("mtype", 255);
        message.insert("msg", QStringLiteral(R"({"action":"tlz_joinMember","data":{"memberName":"新 同事%1"}})").arg(i));
        break;
    }
    return message;
}

const QByteArray& historyReply()
{
    static const QByteArray reply = [] {
        QVariantList list;
        for (int i = 0; i < kMessages; ++i)
            list.append(historyMessage(i));
        const QVariantMap envelope{{"error_code", "0"}, {"data", QVariantMap{{"list", list}}}};
        return QJsonDocument(QJsonObject::fromVariantMap(envelope)).toJson(QJsonDocument::Compact);
    }();
    return reply;
}

QVariantList parsedList(const QByteArray& reply)
{
    return QJsonDocument::fromJson(reply).object().value("data").toObject().value("list").toVariant().toList();
}

// The height of `text` laid out at `width`, wrapping anywhere, as a bare
// QTextLayout gives it.
double bareTextHeight(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    return layOutBare(layout, width);
}

// The parse, and the texts and notices the rows show laid out at the widths
// the rows give them (the other kinds have fixed sizes).
void BM_HistoryReplyJsonOnly(benchmark::State& state)
{
    const QByteArray& reply = historyReply();
    const QFont font = Style::systemFont(16);
    for (auto _ : state) {
        double total = 0;
        for (const QVariant& message : parsedList(reply)) {
            const QVariantMap fields = message.toMap();
            const int kind = fields.value(QStringLiteral("mtype")).toInt();
            if (kind == 0 || kind == 255)
                total += bareTextHeight(fields.value(QStringLiteral("msg")).toString(), font,
                                        kind == 0 ? 320 - 150 : 320 - 130);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_HistoryReplyJsonOnly)->Unit(benchmark::kMillisecond);

void BM_HistoryReplyToMessageRecords(benchmark::State& state)
{
    const QByteArray& reply = historyReply();
    for (auto _ : state) {
        double total = 0;
        for (const QVariant& message : parsedList(reply)) {
            const auto record = BaseModel::withContent<IMMessageModel>(message);
            record->parseMsg();
            total += record->calcHeight();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_HistoryReplyToMessageRecords)->Unit(benchmark::kMillisecond);

} // namespace
