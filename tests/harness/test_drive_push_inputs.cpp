// The inputs crm-drive's `push "NAME" key=value ...` sets on a screen before
// it is pushed: registered setters first, then declared Qt properties.
#include "DriveSteps.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks how DriveSteps::setInputs applies a list of key=value words to a live QObject. The tests
// pass a plain QObject or QTimer as the screen, then read back its properties, the returned bool
// and the error text. Two tests first add a setter through a static InputRegistration, keyed by
// class name and input name, which setInputs must call with the text after the first equals sign.
// The others rely on declared properties alone, or on words that must be refused.
TEST(DrivePushInputs, DeclaredPropertiesTakeTheirValues)
{
    QTimer screen;
    QString error;
    ASSERT_TRUE(DriveSteps::setInputs(&screen, {QStringLiteral("objectName=客户 01"), QStringLiteral("interval=250")},
                                      &error))
        << qPrintable(error);
    EXPECT_EQ(screen.objectName(), QStringLiteral("客户 01"));
    // The word carries the text "250", so this passes only if it was converted to the property's
    // int type.
    EXPECT_EQ(screen.interval(), 250);
}

TEST(DrivePushInputs, RegisteredInputWinsAndKeepsEverythingAfterTheFirstEquals)
{
    static const DriveSteps::InputRegistration kTwice(
        QStringLiteral("QObject"), QStringLiteral("objectName"), [](QObject* screen, const QString& value, QString*) {
            screen->setObjectName(value + value);
            return true;
        });
    QObject screen;
    QString error;
    ASSERT_TRUE(DriveSteps::setInputs(&screen, {QStringLiteral("objectName=a=b")}, &error)) << qPrintable(error);
    // The value is "a=b" and the setter doubles it; setting the property directly would have left
    // "a=b", so the doubling shows which path ran.
    EXPECT_EQ(screen.objectName(), QStringLiteral("a=ba=b"));
}

TEST(DrivePushInputs, RegisteredInputCanRefuseItsValue)
{
    static const DriveSteps::InputRegistration kPositive(
        QStringLiteral("QTimer"), QStringLiteral("every"), [](QObject* screen, const QString& value, QString* error) {
            // toInt() gives 0 for text that is no number, so "soon" is refused by the same check
            // as zero or a negative.
            const int ms = value.toInt();
            if (ms <= 0) {
                *error = QStringLiteral("every takes milliseconds");
                return false;
            }
            static_cast<QTimer*>(screen)->setInterval(ms);
            return true;
        });
    QTimer screen;
    // A known start value shows that a refusal leaves the timer untouched.
    screen.setInterval(7);
    QString error;
    EXPECT_FALSE(DriveSteps::setInputs(&screen, {QStringLiteral("every=soon")}, &error));
    EXPECT_EQ(error, QStringLiteral("every takes milliseconds"));
    EXPECT_EQ(screen.interval(), 7);
    ASSERT_TRUE(DriveSteps::setInputs(&screen, {QStringLiteral("every=40")}, &error)) << qPrintable(error);
    EXPECT_EQ(screen.interval(), 40);
}

TEST(DrivePushInputs, BadWordsStopAtTheFirstAndNameIt)
{
    const struct {
        QStringList pairs;
        QString error;
    } cases[] = {
        {{QStringLiteral("objectName")}, QStringLiteral("\"objectName\" is not key=value")},
        {{QStringLiteral("=x")}, QStringLiteral("\"=x\" is not key=value")},
        // A misspelt key is refused, not made a property the screen never reads.
        {{QStringLiteral("objectNme=x")}, QStringLiteral("QTimer has no input \"objectNme\"")},
        // A read-only property is no input.
        {{QStringLiteral("remainingTime=3")}, QStringLiteral("QTimer has no input \"remainingTime\"")},
        {{QStringLiteral("objectName=first"), QStringLiteral("nokey"), QStringLiteral("interval=9")},
         QStringLiteral("\"nokey\" is not key=value")},
    };
    for (const auto& c : cases) {
        QTimer screen;
        screen.setInterval(5);
        QString error;
        EXPECT_FALSE(DriveSteps::setInputs(&screen, c.pairs, &error)) << qPrintable(c.pairs.join(' '));
        EXPECT_EQ(error, c.error);
        // QObject::setProperty adds a dynamic property when the name is undeclared, so an empty
        // list shows no bad key got that far.
        EXPECT_TRUE(screen.dynamicPropertyNames().isEmpty());
        // In the last case interval=9 follows the bad word, so 5 shows that later pairs are not
        // applied.
        EXPECT_EQ(screen.interval(), 5) << qPrintable(c.pairs.join(' '));
    }
}

TEST(DrivePushInputs, NoPairsIsNothingToSet)
{
    QTimer screen;
    QString error;
    EXPECT_TRUE(DriveSteps::setInputs(&screen, {}, &error));
    EXPECT_TRUE(error.isEmpty());
}

} // namespace
