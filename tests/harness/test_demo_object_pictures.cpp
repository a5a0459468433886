// A customer's or contact's picture chosen in its form: the save keeps the
// picture's file, the service serves it at the sizes the client asks for,
// and the customer's or contact's head and lists show it, after a restart
// too.
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace demo_object_pictures {

class DemoObjectPictures : public DemoService {
protected:
    using DemoService::ask;
    // A save as the form sends it: "param" and the picture as the file part "file".
    RawAnswer saveWithPicture(const QByteArray& path, const QString& token, const QJsonObject& data,
                              const QByteArray& jpeg) const
    {
        QByteArray body =
            "--P1\r\nContent-Disposition: form-data; name=\"param\"\r\n\r\n" +
            QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact) + "\r\n";
        body += "--P1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"file.jpg\"\r\n"
                "Content-Type: image/jpeg\r\n\r\n" +
                jpeg + "\r\n--P1--\r\n";
        return service.send("POST", path + "?access_token=" + token.toUtf8(), body,
                            "multipart/form-data; boundary=P1");
    }
    static QByteArray jpegOf(const QColor& colour)
    {
        QImage image(80, 80, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }
    // The bytes the service serves at a picture's address ("" when none).
    QByteArray served(const QString& address) const
    {
        const QUrl url(address);
        if (address.isEmpty() || !url.isValid())
            return {};
        const RawAnswer answer = service.send("GET", url.path().toUtf8());
        return answer.status == 200 ? answer.body : QByteArray();
    }
    // The picture of `id` in the rows of a list.
    static QString rowPicture(const QJsonObject& list, const QString& id)
    {
        for (const QJsonValue& row : list.value(QStringLiteral("list")).toArray())
            if (row.toObject().value(QStringLiteral("ID")).toString() == id)
                return row.toObject().value(QStringLiteral("ThumbPath")).toString();
        return QStringLiteral("(not listed)");
    }
};

// Saved with a picture, a customer and a contact show it on their head
// (the record the detail opens with), in their lists and, for a contact, on
// its customer's 联系人 tab; each size the client asks for is that picture.
// A restart replays the save and serves the picture where it was.
TEST_F(DemoObjectPictures, APictureSavedWithTheFormIsShownAndServed)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const struct {
        const char* name;
        QByteArray savePath, getPath, listPath;
        QJsonObject data, listParam;
        QColor colour;
    } cases[] = {
        {"customer",
         "/rest/tarnAccount/save",
         "/rest/tarnAccount/get",
         "/rest/tarnAccount/getList",
         {{"ID", "cu01"}, {"Name", "北辰科技股份有限公司"}},
         {{"scope", "7"}, {"rowsPerPage", "-1"}},
         QColor(230, 120, 30)},
        {"contact",
         "/rest/tarnContact/save",
         "/rest/tarnContact/get",
         "/rest/tarnContact/getList",
         {{"ID", "ct001"}, {"Name", "张伟"}, {"AccountID", "cu01"}},
         {{"scope", "7"}, {"rowsPerPage", "-1"}},
         QColor(40, 140, 90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = jpegOf(c.colour);
        const RawAnswer saved = saveWithPicture(c.savePath, token, c.data, jpeg);
        ASSERT_EQ(saved.code(), 0) << saved.body.constData();
    }
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "at once");
        if (restarted) {
            service.stop();
            ASSERT_TRUE(start()) << qPrintable(service.errors());
        }
        const QString now = signIn();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const QString id = c.data.value(QStringLiteral("ID")).toString();
            const QJsonObject head = ask(c.getPath, now, {{"ID", id}});
            const QString picture = head.value(QStringLiteral("ImgPath")).toString();
            const QString thumb = head.value(QStringLiteral("ThumbPath")).toString();
            ASSERT_FALSE(picture.isEmpty()) << QJsonDocument(head).toJson().constData();
            const QByteArray jpeg = jpegOf(c.colour);
            for (const QString& size :
                 {picture, thumb, picture + QStringLiteral(".thumb.jpg"),
                  picture + QStringLiteral(".middle.jpg"), picture + QStringLiteral(".big.jpg")})
                EXPECT_EQ(served(size), jpeg) << qPrintable(size);
            EXPECT_EQ(served(rowPicture(ask(c.listPath, now, c.listParam), id)), jpeg);
        }
        // The customer's 联系人 tab lists its contact with the contact's new picture.
        const QJsonObject tab = ask("/rest/tarnAccount/getContacts", now, {{"ID", "cu01"}});
        EXPECT_EQ(served(rowPicture(tab, QStringLiteral("ct001"))), jpegOf(QColor(40, 140, 90)));
    }
}

// As a person does it: a new picture taken in the customer's form shows on
// its detail head and in the form opened again.
TEST_F(DemoObjectPictures, ACustomersNewPictureShowsAfterTheSave)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const QString camera = QDir(data.path()).filePath(QStringLiteral("camera"));
    ASSERT_TRUE(QDir().mkpath(camera));
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(QColor(230, 120, 30));
    ASSERT_TRUE(picture.save(camera + QStringLiteral("/shop.png")));
    runner.setCameraFolder(camera);
    const DriveRun run = runner.run(DriveRunner::scriptPath(
        QStringLiteral("harness"), QStringLiteral("demo_service_customer_picture")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject head = ask("/rest/tarnAccount/get", signIn(), {{"ID", "cu01"}});
    EXPECT_FALSE(served(head.value(QStringLiteral("ThumbPath")).toString()).isEmpty())
        << QJsonDocument(head).toJson().constData();
}

} // namespace demo_object_pictures
