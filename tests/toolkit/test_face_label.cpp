// The emoji label: its decorated text, the emoji slots and where they are
// drawn, the plain display text and the measuring of texts with emoji.
#include "../platform/ui/UiScreenTest.h"

#include "toolkit/richtext/FaceLabel.h"
#include "toolkit/richtext/FaceTable.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"

#include <QVariantMap>

namespace {

class FaceLabelTest : public UiScreenTest {
protected:
    // Makes a label on the screen. The decoration is built when the text is set, so the face list
    // has to be in place before setText(); a label without the list keeps "[微笑]" as plain
    // characters.
    FaceLabel* label(const QString& text, const QRectF& frame = QRectF(10, 100, 300, 120))
    {
        auto* made = new FaceLabel(frame);
        made->setFont(Style::systemFont(16));
        made->setTextColor(QColor("#333333"));
        made->setNumberOfLines(0);
        made->setMatchArray(FaceTable::faceList());
        made->setText(text);
        rootView()->addSubview(made);
        return made;
    }
    // grab() renders the label at once, which runs its painting. The slot rectangles and the
    // fitted height exist only after that.
    static void draw(FaceLabel* label) { label->grab(); }
};

// Builds an entry in the form the face list uses: the name without brackets and the name of the
// picture.
QVariantMap face(const QString& name, const QString& img) { return {{"name", name}, {"img", img}}; }

TEST_F(FaceLabelTest, TheDecoratedTextHasOneBlankPerKnownToken)
{
    struct Case {
        const char* text;
        const char* decorated;
        QList<int> slots;
        QStringList names;
    };
    // Slots are positions in the decorated text, not in the source. In "[微笑][大笑]" the first token
    // has shrunk to one blank, so the second slot is 1. In "[[微笑]" the extra bracket stays and the
    // slot moves to 1. A mention such as "@9@@王五" loses its number and keeps "@王五".
    const QList<Case> cases{
        {"没有表情的一句话", "没有表情的一句话", {}, {}},
        {"[微笑][大笑]", "  ", {0, 1}, {"微笑", "大笑"}},
        {"好的[微笑]", "好的 ", {2}, {"微笑"}},
        {"[微笑]", " ", {0}, {"微笑"}},
        {"[foo]和[]", "[foo]和[]", {}, {}},
        {"[[微笑]", "[ ", {1}, {"微笑"}},
        {"@1024@@Lin 你好", "@Lin 你好", {}, {}},
        {"看[生气]@9@@王五 去", "看 @王五 去", {1}, {"生气"}},
        {"", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FaceLabel* made = label(QString::fromUtf8(c.text));
        // An empty text still has a decoration, though an empty one; a null text has none, as a
        // later test shows.
        ASSERT_TRUE(made->attributeString().has_value());
        EXPECT_EQ(made->attributeString()->string(), QString::fromUtf8(c.decorated));
        QList<int> locations;
        for (const QVariant& image : made->images())
            locations.append(image.toMap().value("location").toInt());
        EXPECT_EQ(locations, c.slots);
        EXPECT_EQ(made->imageNames(), c.names);
        EXPECT_FALSE(made->isUserInteractionEnabled());
    }
}

TEST_F(FaceLabelTest, AnAddressReadsAsALinkTextInTheLabelsOwnColour)
{
    FaceLabel* made = label(QStringLiteral("资料在 http://www.example.com/a.html 里"));
    const NSAttributedString text = *made->attributeString();
    EXPECT_TRUE(text.string().contains(QStringLiteral(" 网页链接"))) << qPrintable(text.string());
    // The address is replaced by the link words, but no run may get a link colour of its own.
    for (const NSAttributedString::Run& run : text.runs())
        EXPECT_EQ(run.attributes.value(kForegroundColorAttributeName).value<QColor>(), QColor("#333333"));
}

TEST_F(FaceLabelTest, ASlotIsASquareOfTheLineHeightEndingFourBelowTheBaseline)
{
    FaceLabel* made = label(QStringLiteral("[微笑][大笑]"));
    // Setting the text makes the decoration but no layout, so both values are still empty before
    // drawing.
    EXPECT_EQ(made->fitHeight(), 0);
    EXPECT_TRUE(made->imageInfoArr().isEmpty());
    draw(made);
    // The side of a slot is the line height. If that were 19, the baseline would lie at 19 and the
    // slot would end at 19 + 4 = 23, so its top is 4; the second slot starts at x = 19.
    const double side = TextMeasure::lineHeight(Style::systemFont(16));
    ASSERT_EQ(made->imageInfoArr().size(), 2);
    // One line whose ascent is the slot's: the baseline lies one line height down.
    EXPECT_EQ(made->imageInfoArr().at(0), QRectF(0, side + 4 - side, side, side));
    EXPECT_EQ(made->imageInfoArr().at(1), QRectF(side, 4, side, side));
    EXPECT_GT(made->fitHeight(), 0);
    EXPECT_EQ(made->images().at(0).toMap().value("width").toDouble(), side);

    // A new text drops the layout until it is drawn again.
    made->setText(QStringLiteral("没有"));
    EXPECT_EQ(made->fitHeight(), 0);
    EXPECT_TRUE(made->imageInfoArr().isEmpty());
}

TEST_F(FaceLabelTest, ANullTextDrawsNothingAndKeepsNoDecoration)
{
    FaceLabel* made = label(QStringLiteral("[微笑]"));
    // QString() is null, which differs from an empty string: it removes the decoration and the
    // slots left by the text before.
    made->setText(QString());
    EXPECT_FALSE(made->attributeString().has_value());
    EXPECT_TRUE(made->images().isEmpty());
    draw(made);
    EXPECT_EQ(made->fitHeight(), 0);
}

TEST_F(FaceLabelTest, WithoutAFaceListEveryTokenStaysText)
{
    // This label is never added to a view, so the test deletes it itself.
    auto* made = new FaceLabel(QRectF(0, 0, 200, 40));
    made->setText(QStringLiteral("[微笑]"));
    EXPECT_EQ(made->attributeString()->string(), QStringLiteral("[微笑]"));
    delete made;
}

TEST_F(FaceLabelTest, AVeryLongAddressLikeTextIsDecorated)
{
    // More than 20000 characters in one address: a matcher that gave up on long input would leave
    // it undecorated.
    const QString text = QStringLiteral("http://") + QString(20000, QLatin1Char('a')) + QStringLiteral(".com/x");
    FaceLabel* made = label(text);
    EXPECT_TRUE(made->attributeString()->string().contains(QStringLiteral("网页链接")));
}

TEST_F(FaceLabelTest, ThePlainDisplayText)
{
    // Null stays null and empty stays empty without becoming null, so callers can still tell the
    // two apart.
    EXPECT_TRUE(FaceLabel::parseContent(QString()).isNull());
    EXPECT_EQ(FaceLabel::parseContent(QStringLiteral("")), QStringLiteral(""));
    EXPECT_FALSE(FaceLabel::parseContent(QStringLiteral("")).isNull());
    EXPECT_EQ(FaceLabel::parseContent(QStringLiteral("@7@@李雷 看[微笑]#话题#")), QStringLiteral("@李雷 看 #话题#"));
}

TEST_F(FaceLabelTest, TheDictionaryTakesTheLastEntryOfAName)
{
    // The name "a" occurs twice and the later entry replaces the earlier, so it maps to "3".
    const QHash<QString, QString> dict =
        FaceLabel::matchDictWithArray({face("a", "1"), face("b", "2"), face("a", "3")});
    EXPECT_EQ(dict, (QHash<QString, QString>{{"a", "3"}, {"b", "2"}}));
}

TEST_F(FaceLabelTest, MeasuringCountsAKnownTokenAsOneSquare)
{
    const QFont font = Style::systemFont(15);
    const double side = TextMeasure::lineHeight(font);
    const QVariantList faces{face("微笑", "face_smile"), face("一个名字很长的表情", "face_sad")};
    const QSizeF room(300, 1000);
    const auto measure = [&](const QString& text) {
        return FaceLabel::fitHeightWithString(text, font, room, faces, NSTextAlignment::Left,
                                              NSLineBreakMode::WordWrapping);
    };
    // The width is rounded up to a whole number, hence the ceil.
    EXPECT_EQ(measure("[微笑]").width(), std::ceil(side));
    // A token's width does not depend on the length of its name, as the picture takes its place.
    EXPECT_EQ(measure("[一个名字很长的表情]"), measure("[微笑]"));
    // Both measured widths may have been rounded up on their own, so they can differ from the
    // exact sum by up to a point.
    EXPECT_NEAR(measure("好[微笑]好").width(), measure("好好").width() + side, 1.0);
    // Unknown tokens, mentions and addresses are measured as written.
    EXPECT_EQ(measure("[不认识]"), TextMeasure::boundingSize(QStringLiteral("[不认识]"), font, room));
    // Here measuring differs from display: the number in the mention is counted although the label
    // does not draw it.
    EXPECT_GT(measure("@1024@@Lin 你好").width(), measure("@Lin 你好").width());
}

TEST_F(FaceLabelTest, TheLabelLooksRight)
{
    rootView()->setBackgroundColor(Qt::white);
    label(QStringLiteral("早上好[微笑][大笑]，@1024@@林涛 请看 http://www.example.com/doc 的[生气]说明[foo]，[蛋糕]"),
          QRectF(10, 80, 300, 120));
    // The text is set a second time after the alignment, so that the picture shows a decoration
    // made with centring in force.
    FaceLabel* centred = label(QStringLiteral("居中的一行[眨眼]"), QRectF(10, 220, 300, 30));
    centred->setTextAlignment(NSTextAlignment::Center);
    centred->setText(QStringLiteral("居中的一行[眨眼]"));
    pump(50);
    // Checks just that a picture was made; how it looks is left to the person who opens it.
    EXPECT_FALSE(ScreenDriver::screenshot("immedia-face-label.png").isEmpty());
}

} // namespace
