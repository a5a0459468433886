// crm-demo-service when its state file can take no more: every write it
// answers OK is in the file, whole, before the answer; one whose line cannot
// be written is refused with the services' error for a failed save, says so
// on stderr and changes nothing; and what was written of a line that did not
// fit is cut off again, so a smaller line written next is read whole at the
// next start. The disk fills through a limit on the service's file size.
#include "DemoServiceTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class DemoFullDisk : public DemoService {
protected:
    QString statePath() const { return QDir(data.path()).filePath(QStringLiteral("state.jsonl")); }
    qint64 stateSize() const { return QFileInfo(statePath()).size(); }
    // A customer, with an address of `addressLength` letters: a long one
    // makes a long line.
    RawAnswer saveCustomer(const QString& token, const QString& name, int addressLength) const
    {
        return crm("/rest/tarnAccount/save", token,
                   {{"data", QJsonObject{{"Name", name},
                                         {"OwnerID", "501"},
                                         {"Address", QString(addressLength, QLatin1Char('x'))}}}});
    }
};

constexpr int kLongAddress = 6000;
constexpr int kShortAddress = 10;

TEST_F(DemoFullDisk, EveryWriteAnsweredOkIsKeptAndEveryOtherIsRefusedAsAFailedSave)
{
    // The lines' sizes, measured on a disk with room.
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const qint64 laid = stateSize();
    ASSERT_EQ(saveCustomer(token, QStringLiteral("满盘前长行"), kLongAddress).code(), 0);
    const qint64 longLine = stateSize() - laid;
    ASSERT_EQ(saveCustomer(token, QStringLiteral("满盘前短行"), kShortAddress).code(), 0);
    const qint64 shortLine = stateSize() - laid - longLine;
    ASSERT_GT(longLine, 8 * shortLine);
    service.stop();

    // Room for one long line and half another: the second long one does not
    // fit, a few short ones after it do, then none does.
    service.setFileSizeLimit(stateSize() + longLine + longLine / 2);
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    struct Write {
        QString name;
        int addressLength;
    };
    QList<Write> writes;
    for (int i = 1; i <= 3; ++i)
        writes.append({QStringLiteral("满盘长行%1").arg(i), kLongAddress});
    for (int i = 1; i <= int(longLine / 2 / shortLine) + 3; ++i)
        writes.append({QStringLiteral("满盘短行%1").arg(i), kShortAddress});
    QStringList kept;
    QStringList refused;
    bool keptAfterARefusal = false;
    for (const Write& write : writes) {
        const RawAnswer answer = saveCustomer(token, write.name, write.addressLength);
        if (answer.code() == 0) {
            kept.append(write.name);
            keptAfterARefusal = keptAfterARefusal || !refused.isEmpty();
        } else {
            EXPECT_EQ(answer.code(), 50000)
                << qPrintable(write.name) << ' ' << answer.body.constData();
            EXPECT_TRUE(answer.description().contains(QStringLiteral("保存失败")))
                << qPrintable(write.name) << ' ' << qPrintable(answer.description());
            refused.append(write.name);
        }
    }
    EXPECT_EQ(kept.size() + refused.size(), writes.size());
    EXPECT_TRUE(kept.contains(QStringLiteral("满盘长行1"))) << qPrintable(kept.join(u','));
    EXPECT_TRUE(refused.contains(QStringLiteral("满盘长行2"))) << qPrintable(refused.join(u','));
    EXPECT_TRUE(keptAfterARefusal)
        << "kept " << qPrintable(kept.join(u',')) << "; refused " << qPrintable(refused.join(u','));
    EXPECT_TRUE(refused.contains(writes.last().name)) << qPrintable(refused.join(u','));
    // A refused write changed nothing, now as after the next start.
    QStringList listed = customerNames(token);
    for (const QString& name : kept)
        EXPECT_TRUE(listed.contains(name)) << qPrintable(name);
    for (const QString& name : refused)
        EXPECT_FALSE(listed.contains(name)) << qPrintable(name);
    EXPECT_TRUE(service.errors().contains(QStringLiteral("无法写入状态文件")))
        << qPrintable(service.errors());
    EXPECT_TRUE(service.errors().contains(QStringLiteral("保存失败")))
        << qPrintable(service.errors());
    service.stop();

    // With room again, every write answered OK is there and nothing was set
    // aside as damaged.
    service.setFileSizeLimit(0);
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_FALSE(service.errors().contains(QStringLiteral("已损坏")))
        << qPrintable(service.errors());
    EXPECT_TRUE(QDir(data.path())
                    .entryList({QStringLiteral("state.jsonl.damaged-*")}, QDir::Files)
                    .isEmpty());
    listed = customerNames(token);
    for (const QString& name :
         kept + QStringList{QStringLiteral("满盘前长行"), QStringLiteral("满盘前短行")})
        EXPECT_TRUE(listed.contains(name)) << qPrintable(name);
    for (const QString& name : refused)
        EXPECT_FALSE(listed.contains(name)) << qPrintable(name);
    // And a write goes on being kept after them.
    ASSERT_EQ(saveCustomer(token, QStringLiteral("有空间后客户"), kShortAddress).code(), 0);
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_TRUE(customerNames(token).contains(QStringLiteral("有空间后客户")));
}

} // namespace
