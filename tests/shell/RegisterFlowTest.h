#pragma once

// Registration and password reset driven as a person uses them: a plain
// navigation stack whose root is a stand-in for the entry screen, the
// account platform of the fake back end over real HTTP, and a clock moved
// by hand for the code screen's countdown.
#include "ManualTimerClock.h"
#include "ShellFlow.h"
#include "server/TarnUserManager.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQUnicodeViewController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"
#include "ui/UIWindow.h"

#include <QMap>
#include <gtest/gtest.h>

// The root of the stack, where "返回" and a finished reset lead.
class RegisterEntryStandIn final : public ZQBaseViewController {
public:
    void viewWillAppear(bool animated) override
    {
        ZQBaseViewController::viewWillAppear(animated);
        if (navigationController())
            navigationController()->setNavigationBarHidden(true, animated);
    }
};

class RegisterFlow : public ShellFlow {
protected:
    static constexpr int kMobileTag = 2043;
    static constexpr int kCodeTag = 1448;
    static constexpr int kResendTag = 1611;
    static constexpr int kNameTag = 1906;
    static constexpr int kPasswordTag = 1907;
    static constexpr int kPasswordConfirmTag = 1908;

    static TarnUserManager& manager() { return TarnUserManager::shareUserManager(); }

    void SetUp() override
    {
        ShellFlow::SetUp();
        codesFollow(clock);
        im.installWith(platform, backend);
        entry = new RegisterEntryStandIn;
        showInNavigation(entry);
    }

    void TearDown() override
    {
        // Requests of the screens pushed last (a company list) end against this back end.
        settle();
        ShellFlow::TearDown();
    }

    // Pushes the screen made from the resource `name` over the entry.
    template <typename T> T* open(const QString& name)
    {
        T* screen = ResourceRegistry::shared().make<T>(name);
        EXPECT_NE(screen, nullptr) << name.toStdString();
        navigation()->pushViewController(screen, true);
        T* shown = waitForTop<T>();
        ScreenDriver::pump(20);
        return shown;
    }

    // The form fields of a request, by name.
    static QMap<QString, QString> fieldsOf(const RecordedRequest& request)
    {
        QMap<QString, QString> fields;
        for (const auto& [name, value] : request.formFields())
            fields.insert(name, value);
        return fields;
    }
    QList<RecordedRequest> sent(const char* path) const
    {
        return backend.requestsTo(QString::fromLatin1(path));
    }

    // Types the number on a number screen and taps its next-step button.
    void askForCode(const QString& phone)
    {
        ASSERT_TRUE(driver.type(kMobileTag, phone));
        ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    }
    // The code screen in front, once it has come.
    ZQUnicodeViewController* codeScreen() { return waitForTop<ZQUnicodeViewController>(); }
    // Types the code on the code screen and taps its next-step button.
    void enterCode(const QString& code)
    {
        ASSERT_TRUE(driver.type(kCodeTag, code));
        ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    }
    // Types a new password and its confirmation (an empty text types nothing).
    void typePasswords(const QString& password, const QString& confirm)
    {
        if (!password.isEmpty()) {
            ASSERT_TRUE(driver.type(kPasswordTag, password));
        }
        if (!confirm.isEmpty()) {
            ASSERT_TRUE(driver.type(kPasswordConfirmTag, confirm));
        }
    }
    // The two password fields of a form, by their tags, empty.
    static void expectPasswordFields(UITextField* password, UITextField* confirm)
    {
        ASSERT_NE(password, nullptr);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(password->tag(), kPasswordTag);
        EXPECT_EQ(confirm->tag(), kPasswordConfirmTag);
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_TRUE(confirm->text().isEmpty());
    }
    // Pairs the forms refuse, with the alert that says why: both too short,
    // one too short, or different.
    struct RefusedPair {
        QString password;
        QString confirm;
        QString title;
        QString message;
    };
    static QList<RefusedPair> refusedPairs()
    {
        const QString tooShort = QStringLiteral("密码应大于6位数！");
        const QString differ = QStringLiteral("密码不一致！");
        return {
            {QStringLiteral("12345"), QStringLiteral("12345"), QStringLiteral("警告"), tooShort},
            {QString(), QString(), QStringLiteral("警告"), tooShort},
            {QStringLiteral("12345"), QStringLiteral("123456"), QStringLiteral("请重新输入"),
             differ},
            {QStringLiteral("123456"), QStringLiteral("654321"), QStringLiteral("请重新输入"),
             differ},
        };
    }
    // Types each refused pair into the emptied fields, taps `button`, checks
    // and closes the alert: the fields stay as typed.
    void expectPairsRefused(UITextField* password, UITextField* confirm, const QString& button)
    {
        for (const RefusedPair& pair : refusedPairs()) {
            password->setText(QString());
            confirm->setText(QString());
            typePasswords(pair.password, pair.confirm);
            ASSERT_TRUE(driver.tap(frontButton(button)));
            EXPECT_EQ(driver.alertTitle(), pair.title);
            EXPECT_EQ(driver.alertMessage(), pair.message);
            EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("知道了！")});
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了！")));
            EXPECT_EQ(password->text(), pair.password);
            EXPECT_EQ(confirm->text(), pair.confirm);
        }
    }
    // A shown toast takes the touches until it has gone, as on the phone.
    bool toastGone() const
    {
        return ScreenDriver::pumpUntil([this] { return driver.toastText().isEmpty(); });
    }
    QList<UIViewController*> stack() const { return navigation()->viewControllers(); }
    // Pumps until only the entry is left on the stack.
    bool backAtEntry() const
    {
        return ScreenDriver::pumpUntil(
            [this] { return stack() == QList<UIViewController*>{entry}; });
    }

    ManualTimerClock clock;
    UIViewController* entry = nullptr;
};
