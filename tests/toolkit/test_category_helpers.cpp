/*
 * Exercises the text, memory, JSON, label, notification and screen helpers through their public
 * functions and compares the results with fixed expectations. Most cases call a helper and check
 * its return value directly. The notification cases register first, post next and count calls
 * afterwards, while the cases with deferred blocks must also pump the event loop before a block
 * can run. Blocks capture test locals by reference, so a registration has to end before those
 * locals do.
 */
#include "../platform/ui/UiScreenTest.h"
#include "NotificationSpy.h"
#include "toolkit/base/NSNotificationCenterBriefingExtension.h"
#include "toolkit/base/UIViewControllerBriefExtension.h"
#include "toolkit/data/NSStringDictToString.h"
#include "toolkit/text/NSStringSize.h"
#include "toolkit/text/NSStringUnicode.h"
#include "toolkit/views/UILabelExtendsText.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UILabel.h"

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

namespace Shortcuts = NSNotificationCenterBriefingExtension;

class CategoryHelpersTest : public UiScreenTest {};

TEST_F(CategoryHelpersTest, DisplayLength)
{
    // The length counts a Chinese character as one and an ASCII character as half, rounding the
    // sum up. "abc" is 1.5 and gives 2, and six Chinese characters plus "a" are 6.5 and give 7.
    // The emoji gives 2, which matches its two UTF-16 units.
    struct Case {
        QString text;
        int length;
    };
    const QList<Case> cases{
        {"", 0},   {"a", 1},     {"ab", 1},      {"abc", 2},      {"中", 1},
        {"中文", 2}, {"ab中", 2}, {"😀", 2},      {"销售团队一部", 6}, {"销售团队一部a", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSStringUnicode::unicodeLength(c.text), c.length) << c.text.toStdString();
}

TEST_F(CategoryHelpersTest, MemoryReport)
{
    EXPECT_GT(NSStringUnicode::availableMemory(), 0);
    EXPECT_GT(NSStringUnicode::usedMemory(), 0);
    // The anchors make this a check of the whole line: two figures with exactly three decimals
    // each, and nothing before or after them.
    EXPECT_TRUE(QRegularExpression("^Current Memory Info:\\d+\\.\\d{3}MB,\\d+\\.\\d{3}MB$")
                    .match(NSStringUnicode::memoryInfoLogString())
                    .hasMatch())
        << NSStringUnicode::memoryInfoLogString().toStdString();
}

TEST_F(CategoryHelpersTest, DictionaryToIndentedJson)
{
    const QVariantMap dictionary{{"name", QStringLiteral("林")}, {"count", 2}};
    const QString json = NSStringDictToString::dictionaryToJson(dictionary);
    EXPECT_TRUE(json.contains("\n    \"name\": \"林\"")) << json.toStdString();
    // QVariant compares numbers by value, so a count parsed back as a wider type still equals the
    // int 2.
    EXPECT_EQ(QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap(), dictionary);
    // A value without a JSON form does not end the program.
    const QString odd = NSStringDictToString::dictionaryToJson({{"size", QSizeF(1, 2)}});
    EXPECT_TRUE(QJsonDocument::fromJson(odd.toUtf8()).isObject());
}

TEST_F(CategoryHelpersTest, TextSizes)
{
    const QFont font = Style::systemFont(14);
    const QString text = QStringLiteral("客户跟进记录客户跟进记录客户跟进记录");
    // The eighteen full-width characters need far more than 100 at size 14, so the text must wrap.
    // The 0.5 below leaves room for rounding in the line height.
    const QSizeF wrapped = NSStringSize::sizeWithText(text, font, 100);
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GE(wrapped.height(), 2 * TextMeasure::lineHeight(font) - 0.5);
    // Without a width limit the same text stays on one line, so it grows past 100 while its height
    // stays near one line.
    const QSizeF single = NSStringSize::sizeWithText(text, font);
    EXPECT_GT(single.width(), 100);
    EXPECT_NEAR(single.height(), TextMeasure::lineHeight(font), 1);
}

TEST_F(CategoryHelpersTest, LabelConstructors)
{
    // The helper returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<UILabel> title(UILabelExtendsText::initWithFrameTitle(QRectF(0, 0, 200, 30)));
    EXPECT_EQ(title->frame(), QRectF(0, 0, 200, 30));
    EXPECT_EQ(title->font(), Style::boldSystemFont(18));
    EXPECT_EQ(title->backgroundColor().alpha(), 0);
    std::unique_ptr<UILabel> subtitle(UILabelExtendsText::initWithFrameSubTitle(QRectF(0, 30, 200, 20)));
    EXPECT_EQ(subtitle->font(), Style::systemFont(14));
    EXPECT_EQ(subtitle->textColor(), QColor(170, 170, 170));
}

TEST_F(CategoryHelpersTest, PostingAShortcutPostsThatNameAndObject)
{
    // The spy must exist before the first post, or it would miss it.
    NotificationSpy spy(QStringLiteral("refreshList"));
    Shortcuts::postNotificationName(QStringLiteral("refreshList"), QVariant(QStringLiteral("sender")));
    Shortcuts::postNotificationName(QStringLiteral("refreshList"), QVariantMap{{"page", 2}});
    Shortcuts::postNotification({QStringLiteral("refreshList"), QVariant(7), {}});
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).object.toString(), "sender");
    // A map passed as the second argument goes to userInfo and leaves the object invalid. The
    // third post fills name, object and userInfo in that order.
    EXPECT_FALSE(spy.at(1).object.isValid());
    EXPECT_EQ(spy.at(1).userInfo.value("page").toInt(), 2);
    EXPECT_EQ(spy.at(2).object.toInt(), 7);
}

TEST_F(CategoryHelpersTest, AMainQueueBlockRunsOnTheMainThreadWhenPostedElsewhere)
{
    // Atomic because the block would write from the worker thread if the helper ran it there.
    std::atomic<QThread*> ranOn{nullptr};
    const auto token = Shortcuts::addObserverInMainQueueForName(QStringLiteral("fromWorker"),
                                                                [&](const Notification&) { ranOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([] {
        Shortcuts::postNotificationName(QStringLiteral("fromWorker"), QVariant());
    }));
    worker->start();
    // wait() blocks without running this thread's event loop, so the block gets its turn only in
    // pumpUntil below.
    worker->wait();
    ASSERT_TRUE(pumpUntil([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), QThread::currentThread());
    Shortcuts::removeObserver(token);
}

TEST_F(CategoryHelpersTest, RemovingTheObserverKeepsBlocksButRemovingTheTokenDropsThem)
{
    QObject observer;
    int selectorCalls = 0;
    int blockCalls = 0;
    Shortcuts::addObserver(&observer, [&](const Notification&) { ++selectorCalls; }, QStringLiteral("changed"));
    const auto token = Shortcuts::addObserverForName(QStringLiteral("changed"), nullptr,
                                                     [&](const Notification&) { ++blockCalls; });
    // Removal by observer reaches only the callback registered with that object. The block belongs
    // to its token and still counts the next post.
    Shortcuts::removeObserver(&observer);
    Shortcuts::postNotificationName(QStringLiteral("changed"), QVariant());
    EXPECT_EQ(selectorCalls, 0);
    // Checked straight after the post with no pumping, so this delivery happens inside the call.
    EXPECT_EQ(blockCalls, 1);
    Shortcuts::removeObserver(token);
    Shortcuts::postNotificationName(QStringLiteral("changed"), QVariant());
    EXPECT_EQ(blockCalls, 1);
}

TEST_F(CategoryHelpersTest, MainThreadBlocksNeverRunInsideTheCall)
{
    QPointer<UIViewController> screen = new UIViewController;
    bool ran = false;
    UIViewControllerBriefExtension::executeUpdateUIOnMainThread(screen, [&] { ran = true; });
    // The caller is already on the main thread, and the block is still deferred to the event loop.
    EXPECT_FALSE(ran);
    ASSERT_TRUE(pumpUntil([&] { return ran; }));

    // A screen gone before the block runs drops it.
    bool late = false;
    UIViewControllerBriefExtension::executeUpdateUIOnMainThread(screen, [&] { late = true; }, 0.01);
    // Deleting before any pumping guarantees that the screen is gone when the delayed block comes
    // due. The QPointer then reads null, and pump(50) gives a wrongly kept block time to show
    // itself.
    delete screen.data();
    pump(50);
    EXPECT_FALSE(late);
}

} // namespace
