/*
 * Lets a test fill the fake service with colleagues, open a chooser on the client's real
 * navigation stack, tap rows by name and read back what the chooser shows and has chosen.
 * Colleagues belong in the fake before open(), which pushes the screen and waits until its
 * requests are done. open() also remembers the chooser in `current`, which tapName() uses to find
 * its table. Results reach RecordingDelegate, whose fields also decide who can be chosen and how
 * many.
 */
#pragma once

// The colleague choosers in the whole client's setting, signed in as user 7
// (IM user and member 7) of space 42, whose colleagues the fake's IM model
// serves.
#include "NotificationSpy.h"
#include "ScreenDriverTables.h"
#include "im/centre/CentreAppTest.h"

#include "foundation/UserDefaults.h"
#include "im/choosers/ChooseMemberController.h"
#include "im/client/ImHttpClient.h"
#include "im/client/LoginService.h"
#include "im/store/DBUtil.h"
#include "im/store/ProfileModel.h"
#include "routes/ChooserRoutes.h"
#include "toolkit/base/Utils.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"

#include <QJsonObject>
#include <QPointer>

// A chooser's result receiver that records what it got.
class RecordingDelegate final : public ChooseMemberDelegate {
public:
    void chooseMemberAction(const MemberList& chosen, MemberChoice choice) override
    {
        calls.append({chosen, choice});
    }
    std::optional<bool> canSelect(const MemberRef& candidate, const MemberList&) override
    {
        // An empty list gives no answer at all, which differs from answering true. Once it holds
        // an id, every candidate gets an answer: with {"12"}, 12 is false and 11 is true.
        if (refused.isEmpty())
            return std::nullopt;
        return !refused.contains(candidate.id);
    }
    // Left unset, it states no limit; a limit of zero has to be set explicitly.
    std::optional<qulonglong> maxCount() override { return most; }

    // Each result in order, so a test can also tell that the chooser reported once and not twice.
    QList<QPair<MemberList, MemberChoice>> calls;
    QStringList refused;
    std::optional<qulonglong> most;
};

class ChooserTest : public CentreAppTest {
protected:
    static constexpr const char* kToken = "tok-choose";

    void SetUp() override
    {
        CentreAppTest::SetUp();
        // The login is stored first, because the user model handed to the delegate below is read
        // back from it.
        LoginService::saveUserLogin(QStringLiteral("13800138000"), QStringLiteral("pw-1"),
                                    {{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}});
        LoginService::saveUserInfo({{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}, {"uname", "李雷"}});
        UserDefaults::standard().setObject(QStringLiteral("im_uid"), QStringLiteral("7"));
        DBUtil::reloadDB();
        delegate->setUserModel(LoginService::storedUserModel());
        delegate->setProfileModel(BaseModel::withContent<ProfileModel>(QVariantMap{{"muid", "7"}, {"uname", "李雷"}}));
        // A switch for the whole process, which is why TearDown() turns it off again.
        UIView::setAnimationsFinishImmediately(true);
    }
    void TearDown() override
    {
        // Requests still under way end here, before the base takes the fixture apart.
        settle();
        UIView::setAnimationsFinishImmediately(false);
        CentreAppTest::TearDown();
    }

    // A colleague of space `qz` as the service sends one.
    void colleague(const QString& id, const QString& name, const QString& pinyin, const QString& mobile = QString(),
                   const QString& qz = QStringLiteral("42"), const QString& email = QString())
    {
        // The short pinyin is just the first letter, so "wangfang" gives "w".
        im.addColleague(qz, {{"member_id", id}, {"name", name}, {"pinyin", pinyin}, {"short_pinyin", pinyin.left(1)},
                             {"email", email}, {"mobile", mobile}, {"avatar", ""}, {"status", 1}});
    }
    // Me (7), and six others.
    void team()
    {
        colleague("7", "李雷", "lilei", "13800138000");
        colleague("11", "王芳", "wangfang", "13900000011");
        colleague("12", "张伟", "zhangwei", "13900000012");
        // This mobile, "12", equals the id of 张伟 and is also the end of his number, so a search
        // for it has more than one possible match.
        colleague("13", "陈晓", "chenxiao", "12");
        colleague("14", "刘洋", "liuyang", "13900000014");
        colleague("15", "a_b", "ab", "13900000015");
        colleague("16", "赵磊", "zhaolei", "13900000016");
    }

    // `init` runs after the edit type is set and before the push, so it can set the chooser up
    // before its view appears. Chooser must derive from ChooseMemberController, since `current`
    // points to it.
    template <typename Chooser = ChooseMemberController>
    Chooser* open(int editType, const std::function<void(ChooseMemberController*)>& init = {})
    {
        auto* chooser = new Chooser;
        chooser->editType = editType;
        if (init)
            init(chooser);
        navigation()->pushViewController(chooser, false);
        window->layoutIfNeeded();
        settle();
        current = chooser;
        return chooser;
    }
    void settle()
    {
        const auto idle = [this] {
            return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0 && (!window || settled());
        };
        // Being idle once is not enough, because a reply's handler may start the next request; it
        // must still be idle after a short pump. After 100 rounds it returns without failing, so a
        // stuck request shows up only in the test's own checks.
        for (int round = 0; round < 100; ++round) {
            pumpUntil(idle);
            pump(30);
            if (idle())
                return;
        }
    }
    int requestsTo(const char* command) const { return static_cast<int>(backend.requestsTo(im.path(command)).size()); }
    QString lastField(const char* command, const char* name) const
    {
        const QList<RecordedRequest> requests = backend.requestsTo(im.path(command));
        // An empty string means no request, a missing field or an empty field; use requestsTo() to
        // tell the first apart.
        return requests.isEmpty() ? QString() : requests.last().field(QString::fromLatin1(name)).value_or(QString());
    }
    // The names each section of the chooser shows.
    static QList<QStringList> shownNames(ChooseMemberController* chooser)
    {
        QList<QStringList> out;
        for (const QVariant& section : *chooser->dataArray()) {
            QStringList names;
            for (const QVariant& row : section.toList())
                names.append(row.toMap().value(QStringLiteral("name")).toString());
            out.append(names);
        }
        return out;
    }
    // Taps the row showing `name` in the chooser opened last (`current`).
    bool tapName(const QString& name)
    {
        // Falls back to the front table when no chooser was opened or the last one is gone, and
        // returns false without a table.
        UITableView* table = current ? current->tableView() : ScreenDriverTables::frontTable(driver);
        return table && ScreenDriverTables::tapRow(driver, table, name);
    }
    static QStringList chosenIds(ChooseMemberController* chooser)
    {
        QStringList ids;
        // "mid" wins over "member_id" when an entry has both.
        for (const QVariant& m : *chooser->members)
            ids.append(m.toMap().value(QStringLiteral("mid"), m.toMap().value(QStringLiteral("member_id"))).toString());
        return ids;
    }
    // The tray's avatars (not the placeholder), left to right: (tag, x), of
    // a colleague chooser or a member adder.
    template <typename Chooser>
    static QList<QPair<int, double>> tray(Chooser* chooser)
    {
        QList<QPair<int, double>> out;
        // Avatars that are fully transparent count as gone.
        for (UIView* view : chooser->scrollView()->subviews())
            if (qobject_cast<UIImageView*>(view) && view != chooser->defaultView() && view->alpha() > 0)
                out.append({view->tag(), view->frame().x()});
        // The order of subviews need not be the order on screen, so they are sorted by x.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return out;
    }
    bool toastGone()
    {
        return pumpUntil([this] { return driver.toastText().isEmpty(); });
    }
    // Where a list stands: its offset and the rows in sight.
    struct ListPlace {
        QPointF offset;
        QList<IndexPath> rows;
    };
    static ListPlace placeOf(UITableView* table) { return {table->contentOffset(), table->indexPathsForVisibleRows()}; }
    // A flick, as a person reads down a long list; where it then rests.
    ListPlace readDown(UITableView* table)
    {
        const QPointF middle = ScreenDriver::screenPointOf(table);
        // The finger moves up 240 points around the table's middle, which scrolls towards later
        // rows. The place is read only after the list has stopped, as the offset changes until
        // then.
        driver.drag(middle + QPointF(0, 120), middle - QPointF(0, 120));
        pumpUntil([table] { return !table->isDecelerating() && !table->isDragging(); });
        settle();
        return placeOf(table);
    }

    // Becomes null by itself when the chooser is destroyed.
    QPointer<ChooseMemberController> current;
};
