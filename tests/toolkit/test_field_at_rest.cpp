// A text field that is not being edited shows the start of a long text, as
// on the phone; editing goes on at its end.
#include "../platform/ui/UiScreenTest.h"
#include "ui/Style.h"
#include "ui/UITextField.h"

#include <QImage>
#include <QLineEdit>

namespace {

class FieldAtRestTest : public UiScreenTest {
protected:
    UITextField* field(double y, const QString& text)
    {
        auto* input = new UITextField(QRectF(20, y, 140, 30));
        input->setFont(Style::systemFont(15));
        input->setText(text);
        rootView()->addSubview(input);
        input->layoutIfNeeded();
        return input;
    }
    static QLineEdit* editor(UITextField* input) { return qobject_cast<QLineEdit*>(input->editorWidget()); }
    // The left part of what the field shows.
    static QImage leftOf(UITextField* input)
    {
        const QImage shown = input->grab().toImage();
        return shown.copy(0, 0, shown.width() / 3, shown.height());
    }
};

const QString kAddress = QStringLiteral("上海市浦东新区张江高科技园区碧波路690号三号楼");

TEST_F(FieldAtRestTest, ALongTextSetByCodeShowsItsStart)
{
    UITextField* input = field(100, kAddress);
    UITextField* start = field(140, kAddress.left(4));
    ASSERT_NE(editor(input), nullptr);
    EXPECT_EQ(editor(input)->cursorPosition(), 0);
    EXPECT_EQ(leftOf(input), leftOf(start));
    ScreenDriver::screenshot(QStringLiteral("field_at_rest_start.png"));
}

TEST_F(FieldAtRestTest, LeavingAFieldShowsTheStartAgainAndEditingGoesOnAtTheEnd)
{
    UITextField* input = field(100, kAddress);
    UITextField* start = field(140, kAddress.left(4));
    ASSERT_TRUE(driver().type(input, QStringLiteral("A座")));
    EXPECT_EQ(input->text(), kAddress + QStringLiteral("A座"));
    // While editing, the end with the cursor is in view.
    EXPECT_NE(leftOf(input), leftOf(start));
    ASSERT_TRUE(input->resignFirstResponder());
    EXPECT_FALSE(input->isEditing());
    EXPECT_EQ(editor(input)->cursorPosition(), 0);
    EXPECT_FALSE(editor(input)->hasSelectedText());
    EXPECT_EQ(leftOf(input), leftOf(start));
    // Back into the field: typing is added at the end, not at the start.
    ASSERT_TRUE(driver().type(input, QStringLiteral("5")));
    EXPECT_EQ(input->text(), kAddress + QStringLiteral("A座5"));
    ScreenDriver::screenshot(QStringLiteral("field_at_rest_editing.png"));
}

TEST_F(FieldAtRestTest, TextSetWhileEditingKeepsTheCursorAtItsEnd)
{
    UITextField* input = field(100, QString());
    ASSERT_TRUE(input->becomeFirstResponder());
    input->setText(kAddress);
    EXPECT_EQ(editor(input)->cursorPosition(), int(kAddress.size()));
}

} // namespace
