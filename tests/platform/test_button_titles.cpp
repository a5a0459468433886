// Buttons with an attributed title per state, and the stock colours of the
// platform that views name.
#include "CrmTest.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QImage>

namespace {

// The fixture adds only static helpers: one builds a two-coloured title, the other counts pixels
// of a colour in a rendered picture. The tests can so compare the title a button reports with what
// it really draws.
class ButtonTitles : public CrmTest {
protected:
    // Joins both texts and colours each part by its own range. Ranges count UTF-16 units: for
    // 加载失败， (5) and 重新加载 (4) the font covers {0, 9}, the first colour {0, 5} and the second {5,
    // 4}, so the colours meet without a gap or an overlap.
    static NSAttributedString twoColours(const QString& first, const QColor& firstColor, const QString& second,
                                         const QColor& secondColor)
    {
        NSAttributedString text(first + second);
        text.addAttribute(QString::fromLatin1(kFontAttributeName), Style::systemFont(15), NSRange{0, text.length()});
        text.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), firstColor,
                          NSRange{0, int(first.size())});
        text.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), secondColor,
                          NSRange{int(first.size()), int(second.size())});
        return text;
    }
    // Pixels of the picture within a small distance of `color`.
    static int pixelsNear(const QImage& image, const QColor& color)
    {
        // The result is a count and not a yes or no, so a caller can ask for more than a few stray
        // pixels.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The distance is the sum of the three channel differences. Theme colour (28, 191,
                // 155) is 374 away from black and 391 from white, so with the limit of 40 no pixel
                // can count for two of them, and strongly blended glyph edges count for none.
                if (qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) + qAbs(c.blue() - color.blue()) < 40)
                    ++n;
            }
        return n;
    }
};

TEST_F(ButtonTitles, TheStockColoursHaveThePlatformsValues)
{
    const struct {
        const char* name;
        QColor color;
        QColor expected;
    } cases[] = {
        {"brown", Style::brownColor(), QColor(153, 102, 51)},
        {"magenta", Style::magentaColor(), QColor(255, 0, 255)},
        {"yellow", Style::yellowColor(), QColor(255, 255, 0)},
        {"purple", Style::purpleColor(), QColor(128, 0, 128)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color, c.expected) << c.name;
        // Opacity is checked apart from the value, so that a failure names the alpha directly.
        EXPECT_EQ(c.color.alpha(), 255) << c.name;
    }
}

TEST_F(ButtonTitles, AnAttributedTitleKeepsItsColoursWhilePressedAndDisabled)
{
    const QColor theme = Style::colorFromHex(QStringLiteral("1cbf9b"));
    UIButton button(QRectF(0, 0, 180, 35));
    // Black lies far from both title colours, so the background adds nothing to either pixel count
    // below.
    button.setBackgroundColor(Style::blackColor());
    const NSAttributedString title =
        twoColours(QStringLiteral("加载失败，"), Style::whiteColor(), QStringLiteral("重新加载"), theme);
    button.setAttributedTitle(title);
    EXPECT_EQ(button.attributedTitleForState(UIControl::StateNormal), title);
    // Asking for one state gives what was set for that state and does not fall back to the normal
    // title. The fallback shows in currentAttributedTitle, which the loop checks.
    EXPECT_TRUE(button.attributedTitleForState(UIControl::StateHighlighted).isEmpty());

    // The rows run in order on one button, so each starts from what the row before left.
    // "released" and "enabled again" therefore test the way back from a changed state.
    const struct {
        const char* what;
        bool highlighted;
        bool enabled;
    } states[] = {{"normal", false, true}, {"pressed", true, true}, {"released", false, true},
                  {"disabled", false, false}, {"enabled again", false, true}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        button.setEnabled(s.enabled);
        button.setHighlighted(s.highlighted);
        button.layoutIfNeeded();
        EXPECT_EQ(button.currentTitle(), QStringLiteral("加载失败，重新加载"));
        EXPECT_EQ(button.currentAttributedTitle(), title);
        // Stops the test here if the label has fallen back to plain text, since the checks after
        // it are about the attributed one.
        ASSERT_TRUE(button.titleLabel()->hasAttributedText());
        EXPECT_EQ(button.titleLabel()->attributedText(), title);
        EXPECT_FALSE(button.titleLabel()->isHidden());
        // What is drawn: white and theme-coloured strokes on the black.
        const QImage picture = button.snapshot(2.0);
        // Over 20 pixels of each colour must be there in every state, so a title drawn in one
        // colour, or dimmed when disabled, fails even if the label still holds the right text.
        EXPECT_GT(pixelsNear(picture, theme), 20);
        EXPECT_GT(pixelsNear(picture, Style::whiteColor()), 20);
    }
}

TEST_F(ButtonTitles, TheMostSpecificStateDecidesBetweenAttributedAndPlainTitles)
{
    const NSAttributedString normal(QStringLiteral("普通"));
    const NSAttributedString pressed(QStringLiteral("按下"));
    // Each row prepares a button through its own function. The lambdas hold the two titles by
    // reference, so those must outlive the table.
    const struct {
        const char* what;
        std::function<void(UIButton&)> set;
        bool highlighted;
        const char* shown;
        bool attributed;
    } cases[] = {
        {"attributed normal only, pressed", [&](UIButton& b) { b.setAttributedTitle(normal); }, true, "普通", true},
        {"attributed wins over plain at the same state",
         [&](UIButton& b) {
             b.setTitle(QStringLiteral("文字"));
             b.setAttributedTitle(normal);
         },
         false, "普通", true},
        {"a plain pressed title over an attributed normal one",
         [&](UIButton& b) {
             // The state is compared before the kind of title: a plain text for the pressed state
             // beats an attributed one that is only inherited from normal.
             b.setAttributedTitle(normal);
             b.setTitle(QStringLiteral("文字"), UIControl::StateHighlighted);
         },
         true, "文字", false},
        {"an attributed pressed title over a plain normal one",
         [&](UIButton& b) {
             b.setTitle(QStringLiteral("文字"));
             b.setAttributedTitle(pressed, UIControl::StateHighlighted);
         },
         true, "按下", true},
        {"removed again: the plain title shows",
         [&](UIButton& b) {
             b.setTitle(QStringLiteral("文字"));
             b.setAttributedTitle(normal);
             // Setting an empty attributed string takes the entry away, so the plain title set
             // before it comes back.
             b.setAttributedTitle(NSAttributedString());
         },
         false, "文字", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new button for each row, so that no title from an earlier row can serve as a fallback.
        UIButton button(QRectF(0, 0, 100, 30));
        c.set(button);
        button.setHighlighted(c.highlighted);
        EXPECT_EQ(button.currentTitle(), QString::fromUtf8(c.shown));
        EXPECT_EQ(button.titleLabel()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(button.titleLabel()->hasAttributedText(), c.attributed);
        // The button's own answer must agree with its label: the attributed title is empty exactly
        // when a plain one is shown.
        EXPECT_EQ(!button.currentAttributedTitle().isEmpty(), c.attributed);
    }
}

} // namespace
