// The progress panel and the result toasts share the window: hiding the
// panel after a request must leave a toast the reply block just showed.
#include "../server/ServerTest.h"
#include "server/ZQHttpTool.h"
#include "toolkit/waits/UIViewHudToast.h"

#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/rest/tarnBriefing/saveLike");

class HudToastPanels : public ServerTest {
protected:
    // The window's list can also hold panels that are already hidden, so it is filtered by
    // isShowing() before tests count it.
    QList<ProgressHUD*> shownPanels() const
    {
        QList<ProgressHUD*> out;
        for (ProgressHUD* hud : ProgressHUD::allHUDsForView(window.get())) {
            if (hud->isShowing())
                out.append(hud);
        }
        return out;
    }
    // A reply with the non-zero code 3, which sends the request to its failure block; the success
    // test uses code 0.
    static FakeReply refusal(const char* text) { return FakeBackend::crmEnvelope(3, QString::fromUtf8(text)); }
};

TEST_F(HudToastPanels, HidingLeavesAnIconToastShownAfterTheSpinner)
{
    ProgressHUD* spinner = HudToast::showMessage(QStringLiteral("加载中..."));
    // The toast is shown last and so is the newest panel. Hiding must pass over it and take the
    // spinner behind it.
    HudToast::showError(QStringLiteral("操作失败"));
    HudToast::hideHUD();
    const QList<ProgressHUD*> shown = shownPanels();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->labelText(), QStringLiteral("操作失败"));
    EXPECT_FALSE(spinner->isShowing());
}

TEST_F(HudToastPanels, HidingWithOnlyToastsShownDoesNothing)
{
    HudToast::showSuccess(QStringLiteral("保存成功"));
    UIViewHudToast::showHUD(window.get(), QStringLiteral("已提交"));
    // Both ways of hiding are tried, on the default window and on a named view, and neither may
    // take a toast.
    HudToast::hideHUD();
    HudToast::hideHUDForView(window.get());
    EXPECT_EQ(shownPanels().size(), 2);
}

TEST_F(HudToastPanels, TwoSpinnersNeedTwoHides)
{
    HudToast::showMessage(QStringLiteral("第一"));
    HudToast::showMessage(QStringLiteral("第二"));
    HudToast::hideHUD();
    ASSERT_EQ(shownPanels().size(), 1);
    // One call hides one spinner, the newest first, so the first message is the one that remains.
    EXPECT_EQ(shownPanels().first()->labelText(), QStringLiteral("第一"));
    HudToast::hideHUD();
    EXPECT_TRUE(shownPanels().isEmpty());
}

// The reply path hides the panel after the caller's block: a toast that
// block shows is still in front when the path is done, and leaves after its
// second by itself.
TEST_F(HudToastPanels, ARefusalToastShownByTheFailureBlockOutlivesTheRoad)
{
    // The answer is registered before the request is sent, so that the backend has it when the
    // request comes in.
    backend.onPost(kPath, refusal("不能操作"));
    showProgress();
    bool failed = false;
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"ID", "1"}}, [](const QVariant&) {},
                                        [&failed](const std::optional<Error>& error) {
                                            // The block writes to a local variable by reference.
                                            // That holds because settle() waits for the reply
                                            // while this function is still running.
                                            failed = true;
                                            HudToast::showError(error ? error->domain : QString());
                                        });
    ASSERT_TRUE(settle());
    ASSERT_TRUE(failed);
    QList<ProgressHUD*> shown = shownPanels();
    ASSERT_EQ(shown.size(), 1);
    // The custom view mode tells the icon toast from the progress panel, so the one panel left is
    // the right one.
    EXPECT_EQ(shown.first()->mode(), ProgressHUD::Mode::CustomView);
    EXPECT_EQ(shown.first()->labelText(), QStringLiteral("不能操作"));
    // The toast may be deleted as it leaves, so it is watched through a QPointer and the wait
    // accepts either a deleted or a hidden toast.
    QPointer<ProgressHUD> toast = shown.first();
    EXPECT_TRUE(pumpUntil([&] { return !toast || !toast->isShowing(); }));
}

TEST_F(HudToastPanels, ASuccessToastShownByTheSuccessBlockOutlivesTheRoad)
{
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, QString(), QJsonObject{}));
    showProgress();
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"ID", "1"}},
                                        [](const QVariant&) { HudToast::showSuccess(QStringLiteral("已点赞")); }, {});
    ASSERT_TRUE(settle());
    // A single panel proves two things: the progress panel has gone and the toast from the success
    // block has stayed.
    const QList<ProgressHUD*> shown = shownPanels();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->labelText(), QStringLiteral("已点赞"));
}

} // namespace
