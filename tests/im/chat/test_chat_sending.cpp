// Sending from the conversation screen as the input bar hands things over:
// texts with mentions, voice clips, pictures in turn, positions; the
// two-minute recall; the face-to-face system message.
#include "ChatTest.h"

#include "foundation/NotificationCenter.h"
#include "im/client/AImSendQueue.h"
#include "im/client/AImService.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/UILabel.h"
#include "ui/UITextView.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kMsgUpdate = QStringLiteral("_notice_msg_update_");
const QString kDialogNew = QStringLiteral("_notice_dialog_msg_new_");

// Shared helpers for the sending tests. They read what reached the fake backend and what was
// posted in the app, so a test can compare both after one call on the chat screen.
class ChatSending : public ChatTest {
protected:
    // The "_notice_msg_update_" payloads announcing a sent message.
    static QList<QVariantMap> sentPayloads(const NotificationSpy& spy)
    {
        QList<QVariantMap> out;
        // A QMap returns its keys in ascending order, so the expected list has to stay
        // alphabetical. The match is exact: a payload with one key more or less is not taken for a
        // send's notice, nor is one whose count is not 0.
        for (const auto& entry : spy.entries())
            if (entry.userInfo.keys() == QStringList{"content", "count", "dialogid", "mtype", "name", "sendtime", "type"}
                && entry.userInfo.value("count").toInt() == 0)
                out.append(entry.userInfo);
        return out;
    }
    QList<RecordedRequest> sends() const { return backend.requestsTo(im.path("im/sendmsg")); }
    static QString value(const RecordedRequest& request, const char* name)
    {
        // A missing field reads as an empty string, the same as a field sent empty, so comparing
        // with a non-empty text also proves that the field was there.
        return request.field(QString::fromLatin1(name)).value_or(QString());
    }
    // A picture stored in the image cache as the input bar stores a pick.
    QString cachedPicture(const QString& key, const QByteArray& bytes)
    {
        // The key alone is handed back, because for a picture sendMsgFile is given the cache key
        // and not a path; the bytes must be in the shared cache before the send.
        ImageCache::sharedImageCache().storeData(bytes, key);
        return key;
    }
    static QString waitText() { return WaitViewUtil::sharedWaitView()->label()->text(); }
};

// Follows one text through the request, the socket frame, the local notice, the reloaded page and
// the cleared input field.
TEST_F(ChatSending, ATextGoesOutOnceIsAnnouncedAndComesBackAsARow)
{
    delegate->imInit();
    // The socket has to be connected before the send, since the test later waits for the frame
    // that the send puts on it.
    ASSERT_TRUE(backend.waitForSocketClient());
    auto* chat = openUser(QStringLiteral("1024"));
    NotificationSpy updates(kMsgUpdate);
    const int pages = requestsTo("im/getChatMsg");
    chat->messageToolbar()->inputTextView()->setText(QStringLiteral("你好"));
    chat->sendMsgText(QStringLiteral("你好"));
    // The second call comes before any answer has been handled, while the first send is still
    // under way. It must be dropped, which is why one request is expected below and not two.
    chat->sendMsgText(QStringLiteral("你好"));
    settle();

    ASSERT_EQ(sends().size(), 1);
    const RecordedRequest sent = sends().first();
    EXPECT_EQ(value(sent, "fid"), QStringLiteral("1024"));
    EXPECT_EQ(value(sent, "vc"), QStringLiteral("vc-1024"));
    EXPECT_EQ(value(sent, "v"), QStringLiteral("你好"));
    EXPECT_EQ(value(sent, "mtype"), QStringLiteral("0"));
    const std::optional<QString> frame = backend.waitForSocketMessage(QStringLiteral("\"tl\":\"王五\""));
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(frame->contains(QStringLiteral("\"c\":\"你好\"")));

    // The send's notice comes first (the newer page posts its own after it).
    const QList<QVariantMap> payloads = sentPayloads(updates);
    ASSERT_GE(payloads.size(), 1);
    // What the backend stored is the reference for the notice's send time and for the id of the
    // new row, so neither value is fixed in the test.
    const QJsonObject stored = im.messages().last().toObject();
    EXPECT_EQ(payloads.first().value("dialogid"), QVariant(QStringLiteral("1024")));
    EXPECT_EQ(payloads.first().value("sendtime"), stored.value("sendtime").toVariant());
    EXPECT_EQ(payloads.first().value("mtype"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(payloads.first().value("name"), QVariant(QStringLiteral("王五")));
    EXPECT_EQ(payloads.first().value("content"), QVariant(QStringLiteral("你好")));
    // The count was taken after opening, so a larger one means the send itself led to another page
    // being fetched.
    EXPECT_GT(requestsTo("im/getChatMsg"), pages);
    EXPECT_TRUE(mids(chat).contains(stored.value("id").toString()));
    EXPECT_TRUE(chat->messageToolbar()->inputTextView()->text().isEmpty());
    EXPECT_FALSE(chat->bSending());
}

TEST_F(ChatSending, ATextAnsweredAfterTheChatClosedIsStillAnnounced)
{
    auto* chat = openUser(QStringLiteral("1024"));
    NotificationSpy updates(kMsgUpdate);
    // Holds the answer and not the request: the message reaches the backend, and the chat is
    // closed while the reply is still on its way.
    FakeHold* replies = im.holdReplies(backend);
    chat->sendMsgText(QStringLiteral("路上"));
    ASSERT_TRUE(replies->waitHeld());
    // The chat pointer is not used after this line, because the screen may be gone once it is
    // popped. The checks below go through the backend, the spy and the shared wait view.
    navigation()->popToRootViewController(false);
    replies->release();
    settle();
    ASSERT_EQ(sends().size(), 1);
    const QList<QVariantMap> payloads = sentPayloads(updates);
    // Exactly one payload here, where the open chat's test allows more: with the screen closed
    // there is no newer page to post a notice of its own.
    ASSERT_EQ(payloads.size(), 1);
    EXPECT_EQ(payloads.first().value("content"), QVariant(QStringLiteral("路上")));
    EXPECT_FALSE(WaitViewUtil::sharedWaitView()->isShowing());
}

TEST_F(ChatSending, AFailedTextKeepsTheFieldAndTheNextSendGoesOut)
{
    auto* chat = openUser(QStringLiteral("1024"));
    // The failure is switched on after the chat has opened and stays until it is switched off, so
    // the first send fails and the second can go through.
    im.setFailing(QStringLiteral("im/sendmsg"), true);
    chat->messageToolbar()->inputTextView()->setText(QStringLiteral("在吗"));
    chat->sendMsgText(QStringLiteral("在吗"));
    settle();
    EXPECT_NE(driver.findByText(QStringLiteral("发送失败")), nullptr);
    // The typed text is cleared on success alone, so the user can send it again without retyping.
    // Both busy flags must be down as well, or the next send would be dropped.
    EXPECT_EQ(chat->messageToolbar()->inputTextView()->text(), QStringLiteral("在吗"));
    EXPECT_FALSE(chat->bSending());
    EXPECT_FALSE(chat->isLoadingData());

    im.setFailing(QStringLiteral("im/sendmsg"), false);
    chat->sendMsgText(QStringLiteral("在吗"));
    settle();
    // The refused attempt counts too, as it did reach the backend: one failed request and one good
    // one make two.
    EXPECT_EQ(sends().size(), 2);
    EXPECT_TRUE(chat->messageToolbar()->inputTextView()->text().isEmpty());
}

TEST_F(ChatSending, MentionsAreEncodedAsPlainTextIgnoringCase)
{
    auto* chat = open([](UIMessageDialogViewController* c) { c->initGroupDialog(QStringLiteral("销售一部"), QStringLiteral("31")); });
    struct Case {
        const char* name;
        QVariantList members;
        const char* typed;
        const char* sent;
    };
    // A mention becomes "@", the member's id, "@@", the member's name and a blank. So "hi @li"
    // gives "hi @42@@Li ", with the name spelled as in the member list. The added blank stays next
    // to one already typed, hence two blanks after "@9@@a.b". The "@aXb" beside it is left alone,
    // as the dot in "a.b" stands for itself. The third case shows that a member may come with
    // member_id and uname or with uid and name.
    const QList<Case> cases{
        {"case ignored", {QVariantMap{{"uid", "42"}, {"name", "Li"}}}, "hi @li", "hi @42@@Li "},
        {"a dot is no pattern", {QVariantMap{{"uid", "9"}, {"name", "a.b"}}}, "@a.b @aXb", "@9@@a.b  @aXb"},
        {"members in turn",
         {QVariantMap{{"member_id", "5"}, {"uname", "张三"}}, QVariantMap{{"uid", "6"}, {"name", "李四"}}},
         "@张三 @李四",
         "@5@@张三  @6@@李四 "},
        {"no member", {}, "@谁", "@谁"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat->messageToolbar()->atUsers = c.members;
        EXPECT_EQ(chat->processAt(QString::fromUtf8(c.typed)), QString::fromUtf8(c.sent));
    }
    // After the direct calls, the same mention goes through a real send, to show that the encoded
    // text is what leaves. The group's id 31 goes out as "g_31".
    chat->messageToolbar()->atUsers = {QVariantMap{{"uid", "42"}, {"name", "Li"}}};
    chat->sendMsgText(QStringLiteral("hi @li"));
    settle();
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(value(sends().first(), "v"), QStringLiteral("hi @42@@Li "));
    EXPECT_EQ(value(sends().first(), "fid"), QStringLiteral("g_31"));
}

TEST_F(ChatSending, MediaKindsGoOutAsTheBarHandsThemOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp3"));
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3-clip");
    file.close();
    auto* chat = openUser(QStringLiteral("1024"));
    // Uploads are counted as a difference from this list, so requests made before the first send
    // do not matter.
    const QList<RecordedRequest> uploads0 = backend.requestsTo(im.path("filesys/uploadFileWithDatabase"));

    chat->sendMsgFile(clip, 2, QStringLiteral("7.9"));
    settle();
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(value(sends().last(), "mtype"), QStringLiteral("2"));
    // The length arrives as text with a fraction and is cut, not rounded: "7.9" goes out as "7".
    EXPECT_EQ(value(sends().last(), "duration"), QStringLiteral("7"));
    const QList<RecordedRequest> uploads = backend.requestsTo(im.path("filesys/uploadFileWithDatabase"));
    ASSERT_EQ(uploads.size(), uploads0.size() + 1);
    ASSERT_TRUE(uploads.last().part(QStringLiteral("file")).has_value());
    EXPECT_EQ(uploads.last().part(QStringLiteral("file"))->bytes, QByteArray("ID3-clip"));

    // For a picture the first argument is an image cache key. The upload must carry the cached
    // bytes, which are compared below.
    const QString key = cachedPicture(QStringLiteral("pick-1.jpg"), QByteArray("picture-bytes"));
    chat->sendMsgFile(key, 1, QStringLiteral("0"));
    settle();
    ASSERT_EQ(sends().size(), 2);
    EXPECT_EQ(value(sends().last(), "mtype"), QStringLiteral("1"));
    const QList<RecordedRequest> pictures = backend.requestsTo(im.path("filesys/uploadFileWithDatabase"));
    EXPECT_EQ(pictures.last().part(QStringLiteral("file"))->bytes, QByteArray("picture-bytes"));
    EXPECT_NE(value(sends().last(), "fileId"), QStringLiteral("0"));

    const int before = static_cast<int>(backend.requestsTo(im.path("filesys/uploadFileWithDatabase")).size());
    // A path of kind 4 handed over directly is turned down before anything leaves: the failure
    // text shows, while the counts of messages and uploads stay as they were.
    chat->sendMsgFile(QStringLiteral("/tmp/some.doc"), 4, QStringLiteral("0"));
    settle();
    EXPECT_NE(driver.findByText(QStringLiteral("发送失败")), nullptr);
    EXPECT_EQ(sends().size(), 2);
    EXPECT_EQ(backend.requestsTo(im.path("filesys/uploadFileWithDatabase")).size(), before);
}

TEST_F(ChatSending, AVoiceClipsLengthGoesOutAsWholeSecondsWithinRange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp3"));
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3-clip");
    file.close();
    auto* chat = openUser(QStringLiteral("1024"));
    // A double beyond the 64-bit range is held at its limits before the conversion, since casting
    // such a value straight to an integer is undefined in C++. So 1e300 gives the largest value,
    // -1e300 the smallest and nan gives 0, while 59.9 loses its fraction and gives 59.
    const struct {
        const char* duration;
        const char* sent;
    } cases[] = {{"1e300", "9223372036854775807"}, {"-1e300", "-9223372036854775808"}, {"nan", "0"}, {"59.9", "59"}};
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        chat->sendMsgFile(clip, 2, QString::fromLatin1(c.duration));
        settle();
        // The counter goes up by one per case, so a case that sent nothing, or sent twice, stops
        // the test before the wrong request is read.
        ASSERT_EQ(sends().size(), ++sent);
        EXPECT_EQ(value(sends().last(), "duration"), QString::fromLatin1(c.sent));
    }
}

TEST_F(ChatSending, AVideoIsUploadedFromItsAddressAndSentAsAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The length 24 is given because the text holds zero bytes, at which a plain C string would
    // end: 4 + 8 + 4 + 8 bytes. The literal is split after \x18 because the f that follows is a
    // hex digit and would be read as part of the escape.
    const QByteArray movie = QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24) + "frames";
    QFile file(dir.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(movie);
    file.close();
    auto* chat = openUser(QStringLiteral("1024"));
    chat->sendMsgFile(QVariantMap{{"url", QUrl::fromLocalFile(file.fileName()).toString()}}, 3, QStringLiteral("0"));
    // The upload starts only once the file has been read; the message goes after its answer.
    ASSERT_TRUE(pumpUntil([&] { return !sends().isEmpty(); }));
    settle();
    const QList<RecordedRequest> uploads = backend.requestsTo(im.path("filesys/uploadFileWithDatabase"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().part(QStringLiteral("file"))->bytes, movie);
    ASSERT_EQ(sends().size(), 1);
    // Handed over as kind 3, the video goes out as kind 4, the one used for files.
    EXPECT_EQ(value(sends().first(), "mtype"), QStringLiteral("4"));
}

TEST_F(ChatSending, APositionWithoutZoomGoesWithZoom16AndMapType1)
{
    auto* chat = openUser(QStringLiteral("1024"));
    chat->updateCurrentLocation({{"latitude", "31.2"}, {"longitude", "121.5"}, {"address", "人民广场"}});
    settle();
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(value(sends().first(), "mtype"), QStringLiteral("5"));
    // The field "v" holds a JSON document as text. The zoom and map type must be numbers in it, as
    // toInt() gives 0 for a string, while the coordinates stay the strings that were passed in.
    const QJsonObject content = QJsonDocument::fromJson(value(sends().first(), "v").toUtf8()).object();
    EXPECT_EQ(content.value("zoom").toInt(), 16);
    EXPECT_EQ(content.value("mapType").toInt(), 1);
    EXPECT_EQ(content.value("latitude").toString(), QStringLiteral("31.2"));
    EXPECT_EQ(content.value("longitude").toString(), QStringLiteral("121.5"));
    EXPECT_EQ(content.value("addrstr").toString(), QStringLiteral("人民广场"));
}

// The three pictures are sent one after another by a queue. The test stops each message on the
// backend to read the overlay, then checks what had happened at the moment the queue reported its
// end.
TEST_F(ChatSending, ThreePicturesGoInTurnWithOneNoticeAndOneReload)
{
    auto* chat = openUser(QStringLiteral("1024"));
    NotificationSpy updates(kMsgUpdate);
    const int pages = requestsTo("im/getChatMsg");
    // The wait view is shared by the whole process, so a text left from an earlier send could be
    // mistaken for the first picture's.
    WaitViewUtil::sharedWaitView()->updateText(QString());
    pump(20);
    // Each picture's message is held while the overlay's text is read.
    FakeHold* sending = backend.hold(im.path("im/sendmsg"));
    // The input bar keeps the further picks in this array and hands over just the first.
    // sendMsgFile must take the rest along and empty the array at once, or a later send could send
    // them again.
    chat->messageToolbar()->imageSendArray = {cachedPicture("q2.jpg", "two"), cachedPicture("q3.jpg", "three")};
    chat->sendMsgFile(cachedPicture("q1.jpg", "one"), 1, QStringLiteral("0"));
    EXPECT_TRUE(chat->messageToolbar()->imageSendArray.isEmpty());
    // What had been posted and asked for when the queue ended.
    int noticesAtEnd = -1;
    // Both counters start at -1, a value no count can have, so the checks below fail if the
    // queue's end was never signalled.
    int pagesAtEnd = -1;
    // The queue outlives the test and the lambda refers to local variables. Tying the connection
    // to this object ends it when the test function returns.
    QObject context;
    QObject::connect(&AImService::sendQueue(), &AImSendQueue::finished, &context, [&](const QString&, bool) {
        noticesAtEnd = static_cast<int>(sentPayloads(updates).size());
        pagesAtEnd = requestsTo("im/getChatMsg");
    });
    // The overlay's texts as they show, each for one picture's round trip.
    QStringList texts;
    for (int picture = 0; picture < 3; ++picture) {
        ASSERT_TRUE(sending->waitHeld()) << picture;
        ASSERT_TRUE(pumpUntil([] {
            return WaitViewUtil::sharedWaitView()->isShowing() && waitText().startsWith(QStringLiteral("正在发送"));
        })) << picture;
        texts.append(waitText());
        sending->release();
        // The hold is set again so that the next picture's message is caught as well. After the
        // third it stays open, or the queue could not finish.
        if (picture < 2)
            sending->hold();
    }
    ASSERT_TRUE(pumpUntil([] { return !AImService::sendQueue().isSending(QStringLiteral("1024")); }));
    settle();

    // The first text gives no number; the later ones count the pictures still waiting behind the
    // current one: 1 for the second, 0 for the third.
    EXPECT_EQ(texts, (QStringList{"正在发送...", "正在发送,剩余1个", "正在发送,剩余0个"}));
    ASSERT_EQ(sends().size(), 3);
    // One notice for the three, and no page asked for while they went out;
    // then the newer page.
    EXPECT_EQ(noticesAtEnd, 1);
    EXPECT_EQ(pagesAtEnd, pages);
    EXPECT_GT(requestsTo("im/getChatMsg"), pages);
    // A single reload has to bring in the whole batch, so each stored message is looked up among
    // the chat's rows.
    for (const QJsonValue& m : im.messages())
        EXPECT_TRUE(mids(chat).contains(m.toObject().value("id").toString()));
    EXPECT_FALSE(WaitViewUtil::sharedWaitView()->isShowing());
}

TEST_F(ChatSending, AFailedPictureIsReportedAndTheQueueGoesOn)
{
    auto* chat = openUser(QStringLiteral("1024"));
    // Just the second message request fails, so the failure lies in the middle of the queue with a
    // picture still to come after it.
    im.failRequest(QStringLiteral("im/sendmsg"), 2);
    chat->messageToolbar()->imageSendArray = {cachedPicture("f2.jpg", "two"), cachedPicture("f3.jpg", "three")};
    chat->sendMsgFile(cachedPicture("f1.jpg", "one"), 1, QStringLiteral("0"));
    settle();
    EXPECT_NE(driver.findByText(QStringLiteral("发送失败")), nullptr);
    EXPECT_EQ(sends().size(), 3);
    // Three requests went out but two messages were stored, the first and the third: the failed
    // picture is neither sent again nor allowed to stop the rest.
    EXPECT_EQ(im.messages().size(), 2);
    EXPECT_EQ(AImService::sendQueue().remaining(chat->dialogId()), 0);

    // A text sends only itself.
    const int uploads = static_cast<int>(backend.requestsTo(im.path("filesys/uploadFileWithDatabase")).size());
    chat->sendMsgText(QStringLiteral("好了"));
    settle();
    EXPECT_EQ(sends().size(), 4);
    EXPECT_EQ(value(sends().last(), "mtype"), QStringLiteral("0"));
    // The upload count must not move: a picture left over from the failed batch would show here as
    // another upload.
    EXPECT_EQ(backend.requestsTo(im.path("filesys/uploadFileWithDatabase")).size(), uploads);
}

TEST_F(ChatSending, TheQueueGoesOnAfterTheChatClosesAndItsRowsShowOnReopening)
{
    auto* chat = openUser(QStringLiteral("1024"));
    // The first picture's message is stored but its answer held: the queue
    // is still sending as the chat closes.
    FakeHold* replies = im.holdReplies(backend);
    chat->messageToolbar()->imageSendArray = {cachedPicture("c2.jpg", "two"), cachedPicture("c3.jpg", "three")};
    chat->sendMsgFile(cachedPicture("c1.jpg", "one"), 1, QStringLiteral("0"));
    ASSERT_TRUE(pumpUntil([this] { return im.messages().size() == 1; }));
    // The chat closes while the first picture's answer is outstanding, so the two remaining
    // pictures must be sent by the shared queue without the screen.
    navigation()->popViewController(false);
    replies->release();
    EXPECT_TRUE(pumpUntil([this] { return im.messages().size() == 3 && !AImService::sendQueue().isSending("1024"); }));
    settle();

    auto* again = openUser(QStringLiteral("1024"));
    // The new screen has none of the old one's state, so the rows can come from the loaded page
    // alone.
    for (const QJsonValue& m : im.messages())
        EXPECT_TRUE(mids(again).contains(m.toObject().value("id").toString()));
}

TEST_F(ChatSending, ANoticeDuringAFailedSendIsFetchedOnceAfterwards)
{
    auto* chat = openUser(QStringLiteral("1024"));
    im.setFailing(QStringLiteral("im/sendmsg"), true);
    FakeHold* send = backend.hold(im.path("im/sendmsg"));
    chat->sendMsgText(QStringLiteral("在吗"));
    // The flag must be up straight after the call, before any answer, because it is what makes the
    // chat put off the notice posted below.
    ASSERT_TRUE(chat->bSending());
    ASSERT_TRUE(send->waitHeld());
    // Counted while the send is held, so the one extra page expected at the end can come only from
    // the notice.
    const int pages = requestsTo("im/getChatMsg");
    personMessage("1024", false, 0, "我在", kStart + 10);
    NotificationCenter::defaultCenter().post(kDialogNew, QVariant(),
                                             QVariantMap{{"dialogid", "1024"}, {"type", "msg"}});
    send->release();
    settle();
    EXPECT_FALSE(chat->bSending());
    EXPECT_EQ(requestsTo("im/getChatMsg"), pages + 1);
}

// One message and its age, in seconds, at the time of the long press. The offered flag tells
// whether the recall alert is expected.
struct RecallCase {
    const char* name;
    bool own;
    int mtype;
    qint64 age;
    bool offered;
};

TEST_F(ChatSending, RecallIsOfferedOnOwnMessagesYoungerThanTwoMinutes)
{
    // The limit is strict: 119 seconds is still young enough and 120 is not. Age alone does not
    // decide, as another person's message and an own system line are refused within the first ten
    // seconds.
    const QList<RecallCase> cases{{"own, 119 s", true, 0, 119, true},
                                  {"own, 120 s", true, 0, 120, false},
                                  {"another's, 10 s", false, 0, 10, false},
                                  {"own picture, 5 s", true, 1, 5, true},
                                  {"system line", true, 255, 5, false}};
    for (const RecallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the start of the list is the index of the case, giving the people 200,
        // 201 and so on. With a chat of its own, each case has its message in row 0.
        const QString other = QStringLiteral("20") + QString::number(&c - cases.data());
        personMessage(other, c.own, c.mtype, c.mtype == 255 ? R"({"action":"msg","msg":"系统"})" : "hello", kStart);
        auto* chat = openUser(other);
        // The chat's clock is replaced, so the age is exact and no time has to pass. It refers to
        // the loop's case, which holds because the chat is closed before the next one.
        chat->clock = [&c] { return kStart + c.age; };
        // The edit menu is refused in all cases; the recall alert is a side effect of this call,
        // and that is what the next check looks at.
        EXPECT_FALSE(chat->shouldShowMenuForRowAtIndexPath(chat->dialogTableView(), IndexPath(0, 0)));
        EXPECT_EQ(driver.alertMessage() == QStringLiteral("撤销消息"), c.offered);
        if (c.offered) {
            EXPECT_EQ(driver.alertButtons(), (QStringList{"取消", "撤销"}));
        }
        // An alert left open would still be found by the next case, and one that expects no alert
        // would then fail.
        UIPresenter::sharePresenter().dismissAllForTesting();
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(ChatSending, ARecalledMessageBecomesASystemLineAndIsGoneOnReopening)
{
    const qint64 id = personMessage("1024", true, 0, "说错了", kStart);
    auto* chat = openUser(QStringLiteral("1024"));
    // 30 seconds after sending, well within the two minutes, so the long press on the bubble
    // brings up the alert.
    chat->clock = [] { return kStart + 30; };
    auto* cell = qobject_cast<UIMessageTableViewCellBase*>(chat->dialogTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    driver.longPress(cell->bgView, 1200);
    ASSERT_EQ(driver.alertMessage(), QStringLiteral("撤销消息"));
    ScreenDriver::screenshot(QStringLiteral("chat_recall_alert.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("撤销")));
    settle();

    EXPECT_EQ(lastField("im/delMsg", "msgId"), QString::number(id));
    // The open chat changes its own record in place: new text, system kind and the centred cell.
    // The backend's copy is checked apart below, since it gets another kind, 254, and another
    // text.
    const auto record = chat->messages().first();
    EXPECT_EQ(record->msgText(), QStringLiteral("撤销了一条消息"));
    EXPECT_EQ(record->kind(), IMMessageModel::System);
    EXPECT_EQ(chat->identifierFor(record), QStringLiteral("CELLCenter"));
    EXPECT_EQ(im.message(id).value("mtype").toString(), QStringLiteral("254"));
    EXPECT_EQ(im.message(id).value("msg").toString(), QStringLiteral("该消息已被删除"));
    ASSERT_GE(sends().size(), 1);
    // A recall takes two requests: im/delMsg withdraws the message, then a system message of kind
    // 255 tells the other side.
    EXPECT_EQ(value(sends().last(), "mtype"), QStringLiteral("255"));
    EXPECT_TRUE(value(sends().last(), "v").contains(QStringLiteral("msg_del")));
    ScreenDriver::screenshot(QStringLiteral("chat_recalled.png"));

    navigation()->popViewController(false);
    settle();
    auto* again = openUser(QStringLiteral("1024"));
    ASSERT_FALSE(again->messages().isEmpty());
    // Loaded afresh, the record has the backend's kind and not the one set locally, so it gets the
    // empty cell in place of the system line.
    EXPECT_EQ(again->messages().first()->kind(), IMMessageModel::Withdrawn);
    EXPECT_EQ(again->identifierFor(again->messages().first()), QStringLiteral("CELLLEmpty"));
}

// The two requests of a recall are made to fail in turn. The deletion decides whether the row
// changes; a failure of the notice after it does not undo the change.
TEST_F(ChatSending, ARefusedRecallKeepsTheRowAndAFailedNoticeKeepsTheRecall)
{
    struct Case {
        const char* name;
        const char* failing;
        bool recalled;
    };
    const QList<Case> cases{{"refused", "im/delMsg", false}, {"notice fails", "im/sendmsg", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString other = QStringLiteral("30") + QString::number(n++);
        personMessage(other, true, 0, "原文", kStart);
        auto* chat = openUser(other);
        chat->clock = [] { return kStart + 1; };
        im.setFailing(QString::fromLatin1(c.failing), true);
        // Called directly, without long press and alert, as the choice offered to the user is not
        // what is tested here.
        chat->recallMessage(chat->messages().first());
        settle();
        EXPECT_EQ(chat->messages().first()->msgText() == QStringLiteral("撤销了一条消息"), c.recalled);
        // Failures stay on until they are switched off. The first case's would otherwise carry
        // over into the second, which needs a working deletion.
        im.setFailing(QString::fromLatin1(c.failing), false);
        UIPresenter::sharePresenter().dismissAllForTesting();
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(ChatSending, FaceToFaceSendsItsJoinTextOrTheJoinMessage)
{
    struct Case {
        const char* name;
        bool first;
        const char* contains;
    };
    const QList<Case> cases{{"creator", true, "您创建了讨论组,您身边的人可以通过输入1234加入"},
                            {"joiner", false, "tlz_joinMember"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request log is emptied so that the single send expected below belongs to this case.
        backend.clearLog();
        // The user is in the group: its creator, or one who joined it.
        im.addDiscussion({.id = "77", .name = "面对面", .creator = c.first ? "7" : "1024", .members = {"7", "1024"}});
        // The join settings are made in the set-up callback, and no send is called afterwards:
        // opening the chat has to send the message by itself. The creator's text includes the code
        // 1234, the other user sends the join action, and both go to "tg_77", the discussion's id
        // with its prefix.
        open([&c](UIMessageDialogViewController* chat) {
            chat->initDiscussionDialog(QStringLiteral("面对面"), QStringLiteral("77"));
            chat->faceTojoinGroup = true;
            chat->firstJoin = c.first;
            chat->codeString = QStringLiteral("1234");
        });
        ASSERT_EQ(sends().size(), 1);
        EXPECT_EQ(value(sends().first(), "fid"), QStringLiteral("tg_77"));
        EXPECT_EQ(value(sends().first(), "mtype"), QStringLiteral("255"));
        EXPECT_TRUE(value(sends().first(), "v").contains(QString::fromUtf8(c.contains)));
        navigation()->popViewController(false);
        settle();
    }
}

} // namespace
