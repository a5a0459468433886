/*
 * Checks how rich text is built: processors search an NSAttributedString for addresses, mentions,
 * topics and face tokens and change it in place, one after another in list order. A matched
 * address, mention or topic keeps its characters and gets a run object under the kRun attribute,
 * along with a colour and font; runAt and runsOf read those objects back. Face tokens are instead
 * replaced by one attachment character, so the text gets shorter. The face table, single run
 * objects and pattern matching are also tried directly.
 */
#include "CrmTest.h"
#include "foundation/AppConfig.h"
#include "toolkit/richtext/CTRunDelegate.h"
#include "toolkit/richtext/FaceTable.h"
#include "toolkit/richtext/NSFaceTextAttachment.h"
#include "toolkit/richtext/NSMutableAttributedStringRichText.h"
#include "toolkit/richtext/RichTextProcessors.h"
#include "toolkit/richtext/UIRichTextRunKinds.h"
#include "toolkit/richtext/VKRichTextRunTopicChangeRangeColor.h"
#include "ui/Style.h"

#include <QVariantList>
#include <typeinfo>

namespace {

class RichTextTest : public CrmTest {};

const QString kRun = QString::fromLatin1(kCTRunRichTextAttributedName);
const QString kFont = QString::fromLatin1(kFontAttributeName);
const QString kColor = QString::fromLatin1(kForegroundColorAttributeName);

UIRichTextRunPtr runAt(const NSAttributedString& text, int index)
{
    // An absent attribute gives a null pointer, since QVariant::value returns a
    // default-constructed value when it cannot convert.
    return text.attribute(kRun, index).value<UIRichTextRunPtr>();
}

// The distinct runs of the text, in text order.
QList<UIRichTextRunPtr> runsOf(const NSAttributedString& text)
{
    QList<UIRichTextRunPtr> runs;
    // Pieces split where attributes change, so one run can span several of them. Comparing the
    // pointer with the last one merges these, while two neighbouring matches have their own
    // objects and stay apart.
    for (const NSAttributedString::Run& piece : text.runs()) {
        const auto run = piece.attributes.value(kRun).value<UIRichTextRunPtr>();
        if (run && (runs.isEmpty() || runs.last() != run))
            runs.append(run);
    }
    return runs;
}

NSAttributedString process(const QString& text, const QList<ProcessorPtr>& processors)
{
    NSAttributedString string(text);
    NSMutableAttributedStringRichText::processors(string, processors);
    return string;
}

// Where `ranges` is empty no run is expected, and `color` is not looked at.
struct RunCase {
    const char* name;
    ProcessorPtr processor;
    QString text;
    QList<NSRange> ranges;   // of the runs made, in order
    QColor color;            // of the first run's characters
};

TEST_F(RichTextTest, ProcessorsMakeOneRunPerMatchWithItsColourAndFont)
{
    const QColor blue = QColor(0, 125, 220);
    // Ranges are location and length. A mention includes the blank that ends it, so "@A x @B y"
    // gives characters 0 to 2 and 5 to 7, and "@Tom" at the end of the text gives none. In the
    // topic after words, two characters and a blank come first, so it starts at 3 and takes 4 with
    // both # signs.
    const QList<RunCase> cases{
        {"address with path and query", std::make_shared<URLProcessor>(),
         QStringLiteral("看 http://crm.example.com/a/b?x=1&y=2 吧"), {{2, 34}}, blue},
        {"address from www", std::make_shared<URLProcessor>(), QStringLiteral("www.example.cn/x"), {{0, 16}}, blue},
        {"mention with its blank", std::make_shared<AtProcessor>(), QStringLiteral("@Tom hi"), {{0, 5}}, Qt::white},
        {"mention at the end has no blank", std::make_shared<AtProcessor>(), QStringLiteral("hi @Tom"), {}, {}},
        {"two mentions", std::make_shared<AtProcessor>(), QStringLiteral("@A x @B y"), {{0, 3}, {5, 3}}, Qt::white},
        {"topic of five letters", std::make_shared<TopicProcessor>(), QStringLiteral("#topic#"), {{0, 7}}, blue},
        {"topic with a blank", std::make_shared<TopicProcessor>(), QStringLiteral("#a b#"), {}, {}},
        {"topic after words", std::make_shared<TopicProcessor>(), QStringLiteral("好的 #销售# 明天"), {{3, 4}}, blue},
        {"empty text", std::make_shared<URLProcessor>(), QString(), {}, {}},
        {"the base does nothing", std::make_shared<ProcessorBase>(), QStringLiteral("@Tom #t# http://a.com"), {}, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NSAttributedString text = process(c.text, {c.processor});
        EXPECT_EQ(text.string(), c.text);   // the characters stay
        const QList<UIRichTextRunPtr> runs = runsOf(text);
        // ASSERT and not EXPECT, because the loop indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.ranges.size());
        for (int i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i]->range(), c.ranges[i]);
            EXPECT_EQ(runs[i]->text(), c.text.mid(c.ranges[i].location, c.ranges[i].length));
            EXPECT_FALSE(runs[i]->isDrawSelf());
            NSRange effective;
            EXPECT_EQ(runAt(text, c.ranges[i].location), runs[i]);
            // `effective` receives the stretch over which the attribute holds, so this shows that
            // the run covers its match and not a character more.
            text.attribute(kRun, c.ranges[i].location, &effective);
            EXPECT_EQ(effective, c.ranges[i]);
            EXPECT_EQ(NSAttributedString::fontOf(text.attributesAt(c.ranges[i].location)), Style::systemFont(16));
        }
        if (!runs.isEmpty()) {
            EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(c.ranges[0].location)), c.color);
        }
    }
}

TEST_F(RichTextTest, RunKindsMatchTheirProcessors)
{
    // Each sample starts with its match, so the run is looked up at index 0. A missing run would
    // fail as well, since dynamic_cast of null is null.
    EXPECT_NE(dynamic_cast<UIRichTextRunUrl*>(runAt(process("http://a.com", {std::make_shared<URLProcessor>()}), 0).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<UIRichTextRunAt*>(runAt(process("@a b", {std::make_shared<AtProcessor>()}), 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<UIRichTextRunTopic*>(runAt(process("#a#", {std::make_shared<TopicProcessor>()}), 0).get()),
              nullptr);
}

TEST_F(RichTextTest, PlainTextBetweenTopicsAndMentionsIsDarkGrey)
{
    NSAttributedString text(QStringLiteral("ab cd #topic# ef gh"));
    const QColor marked(1, 2, 3);
    // Colours the topic, characters 6 to 12, beforehand, so that a change by TextProcessor would
    // show.
    text.addAttribute(kColor, marked, NSRange{6, 7});
    NSMutableAttributedStringRichText::processors(text, {std::make_shared<TextProcessor>()});
    // Both ends of the text, and the blanks that touch the topic at 5 and 13, where an off-by-one
    // would appear.
    for (int index : {0, 5, 13, 18}) {
        EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(index)), Style::darkGrayColor()) << index;
        EXPECT_EQ(NSAttributedString::fontOf(text.attributesAt(index)), Style::systemFont(16)) << index;
    }
    // The topic keeps what it had.
    EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(6)), marked);
    EXPECT_FALSE(NSAttributedString::fontOf(text.attributesAt(6)).has_value());
}

struct FaceCase {
    const char* name;
    QString text;
    QString result;           // U+FFFC for each image
    QList<int> attachments;   // positions of the images
};

TEST_F(RichTextTest, FaceProcessorTurnsKnownTokensIntoImages)
{
    const QString image(QChar(0xFFFC));
    // Positions count in the result, where a token has shrunk to one character: "[蛋糕][蛋糕]" goes
    // from 8 characters to 2, with images at 0 and 1. A name missing from the table or a bracket
    // left open leaves the text as it was. In "[[蛋糕]" the first bracket stays as text at 0 and the
    // image lands at 1.
    const QList<FaceCase> cases{
        {"one token between letters", QStringLiteral("a[蛋糕]b"), "a" + image + "b", {1}},
        {"two tokens in a row", QStringLiteral("[蛋糕][蛋糕]"), image + image, {0, 1}},
        {"a listed face", QStringLiteral("好[微笑]"), QStringLiteral("好") + image, {1}},
        {"unknown token stays", QStringLiteral("[没有]x"), QStringLiteral("[没有]x"), {}},
        {"a second [ restarts the token", QStringLiteral("[[蛋糕]"), "[" + image, {1}},
        {"unclosed token stays", QStringLiteral("x[蛋糕"), QStringLiteral("x[蛋糕"), {}},
        {"no brackets", QStringLiteral("蛋糕"), QStringLiteral("蛋糕"), {}},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NSAttributedString text = process(c.text, {std::make_shared<FaceProcessor>()});
        EXPECT_EQ(text.string(), c.result);
        for (int at : c.attachments) {
            const auto attachment =
                std::dynamic_pointer_cast<NSFaceTextAttachment>(NSAttributedString::attachmentOf(text.attributesAt(at)));
            ASSERT_TRUE(attachment);
            // showText keeps the replaced token, brackets included, which is also its key in the
            // table.
            EXPECT_EQ(FaceTable::shared().value(attachment->showText()), attachment->image().name());
            EXPECT_FALSE(attachment->image().isPlaceholder());
            EXPECT_EQ(NSAttributedString::fontOf(text.attributesAt(at)), Style::systemFont(16));
        }
    }
}

TEST_F(RichTextTest, TheCakeShowsItsTokenAndImage)
{
    const NSAttributedString text = process(QStringLiteral("a[蛋糕]b"), {std::make_shared<FaceProcessor>()});
    const auto attachment =
        std::dynamic_pointer_cast<NSFaceTextAttachment>(NSAttributedString::attachmentOf(text.attributesAt(1)));
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->showText(), QStringLiteral("[蛋糕]"));
    EXPECT_EQ(attachment->image(), UIImage::imageNamed(QStringLiteral("expression_cake")));
    // As tall as the line, 5 points below the baseline.
    EXPECT_EQ(attachment->attachmentBounds(20), QRectF(0, -5, 20, 20));
}

TEST_F(RichTextTest, BelowSystemSevenFacesStayText)
{
    // Set before the processor runs, which then leaves the four characters of the token alone.
    AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QStringLiteral("6.1"));
    EXPECT_EQ(process(QStringLiteral("a[蛋糕]b"), {std::make_shared<FaceProcessor>()}).string(),
              QStringLiteral("a[蛋糕]b"));
}

TEST_F(RichTextTest, FaceTableComesFromTheListWithTheCakeLast)
{
    // Names become keys in brackets. The second 笑 overwrites the first, the built-in cake
    // overwrites the listed one, and the entry that is not a map is passed over, so 4 entries give
    // 2 keys.
    const QVariantList entries{QVariantMap{{"name", "笑"}, {"img", "laugh"}},
                               QVariantMap{{"name", "蛋糕"}, {"img", "other_cake"}},
                               QVariantMap{{"name", "笑"}, {"img", "laugh2"}}, QVariant(QStringLiteral("broken"))};
    const QHash<QString, QString> table = FaceTable::fromEntries(entries);
    EXPECT_EQ(table.value(QStringLiteral("[笑]")), QStringLiteral("laugh2"));
    EXPECT_EQ(table.value(QStringLiteral("[蛋糕]")), QStringLiteral("expression_cake"));
    EXPECT_EQ(table.size(), 2);
    // The extra parentheses keep the commas of the template and the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(FaceTable::fromEntries({}), (QHash<QString, QString>{{QStringLiteral("[蛋糕]"), QStringLiteral("expression_cake")}}));
    // The application's list: every face has its image.
    for (auto it = UIRichTextRunFace::emojiStringDic().cbegin(); it != UIRichTextRunFace::emojiStringDic().cend(); ++it)
        EXPECT_TRUE(UIImage::hasImageNamed(it.value())) << it.key().toStdString();
    // More than the one built-in face, so entries from the application's list are there too.
    EXPECT_GT(UIRichTextRunFace::emojiStringDic().size(), 1);
}

TEST_F(RichTextTest, ProcessorsRunInOrderAndLaterDecorationsWin)
{
    EXPECT_EQ(process(QStringLiteral("@Tom [蛋糕]"), {}).string(), QStringLiteral("@Tom [蛋糕]"));

    NSAttributedString text(QStringLiteral("@Tom #t# [蛋糕]"));
    NSMutableAttributedStringRichText::processors(
        text, {std::make_shared<AtProcessor>(), std::make_shared<TopicProcessor>(), std::make_shared<TextProcessor>(),
               std::make_shared<FaceProcessor>()});
    EXPECT_EQ(text.string(), QStringLiteral("@Tom #t# ") + QChar(0xFFFC));
    // TextProcessor ran after the mention and topic processors yet left their colours, seen at 0
    // and 5. Index 8 is the blank between the topic and the image, which counts as plain text.
    EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(0)), QColor(Qt::white));
    EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(5)), QColor(0, 125, 220));
    EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(8)), Style::darkGrayColor());

    // A later run over the same characters replaces the earlier one.
    NSAttributedString twice(QStringLiteral("#t#"));
    NSMutableAttributedStringRichText::processors(twice, {std::make_shared<TopicProcessor>(), std::make_shared<TopicProcessor>()});
    EXPECT_EQ(runsOf(twice).size(), 1);
}

TEST_F(RichTextTest, FaceRunDrawsItsImageAndCustomRunMeasuresItsFont)
{
    auto face = std::make_shared<UIRichTextRunFace>();
    // A face run takes the image name here, not the bracketed token.
    face->setText(QStringLiteral("expression_cake"));
    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter's life, and with it the painting, before the canvas is
        // read.
        QPainter painter(&canvas);
        face->drawRunWithRect(painter, QRectF(0, 0, 40, 40));
    }
    // The canvas began transparent, so a pixel with some alpha must come from the image.
    EXPECT_NE(canvas.pixelColor(20, 30).alpha(), 0);

    auto custom = std::make_shared<UIRichTextRunCustom>();
    custom->setFont(Style::systemFont(16));
    NSAttributedString text(QStringLiteral("xy"));
    custom->decorateToAttributedString(text, NSRange{0, 2});
    const auto placeholder = text.attribute(QString::fromLatin1(kCTRunDelegateAttributeName), 0).value<CTRunDelegatePtr>();
    ASSERT_TRUE(placeholder);
    EXPECT_GT(placeholder->ascent(), 0);
    EXPECT_LT(placeholder->descent(), 0);
    // The descent is negative, so subtracting it adds the two heights: an ascent of 15 and a
    // descent of -4 would give a width of 19, as wide as it is tall.
    EXPECT_DOUBLE_EQ(placeholder->width(), placeholder->ascent() - placeholder->descent());
    EXPECT_EQ(NSAttributedString::attachmentOf(text.attributesAt(0))->image().name(), QStringLiteral("bye"));
}

TEST_F(RichTextTest, PatternMatchesLeaveTheTextAlone)
{
    const NSAttributedString text(QStringLiteral("#a# b #CC#"));
    // The range is the whole match with its # signs, not the group inside the parentheses: "#CC#"
    // is characters 6 to 9.
    EXPECT_EQ(VKRichTextRunTopicChangeRangeColor::runsForAttributedString(text, QStringLiteral("#([^# ]+)#"), Qt::red),
              (QList<NSRange>{{0, 3}, {6, 4}}));
    EXPECT_EQ(VKRichTextRunTopicChangeRangeColor::runsForAttributedString(text, QStringLiteral("#c"), Qt::red),
              (QList<NSRange>{{6, 2}}));   // case-insensitive
    // The group is not closed, so the pattern is invalid; the result is an empty list.
    EXPECT_TRUE(VKRichTextRunTopicChangeRangeColor::runsForAttributedString(text, QStringLiteral("(#"), Qt::red).isEmpty());
    EXPECT_EQ(text, NSAttributedString(QStringLiteral("#a# b #CC#")));
}

} // namespace
