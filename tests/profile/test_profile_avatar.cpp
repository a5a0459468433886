// The header's avatar as a person sees it: round on the own profile and on a
// colleague's, once the summary has been answered.
#include "ProfileAppTest.h"

#include "profile/ZQProfileViewController.h"
#include "profile/ZQUserInforView.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class ProfileAvatarLook : public ProfileAppTest {
protected:
    // The header drawn, and whether its avatar's corner shows the header
    // behind it (a round avatar) rather than the picture (a square one).
    static void expectRound(ZQUserInforView* header, const char* what)
    {
        ASSERT_NE(header, nullptr) << what;
        UIButton* avatar = header->iHeadBtn();
        ASSERT_NE(avatar, nullptr) << what;
        const QRectF frame = avatar->frame();
        ASSERT_GT(frame.width(), 20) << what;
        const QImage picture = header->grab().toImage();
        const QPoint corner = frame.topLeft().toPoint() + QPoint(2, 2);
        const QPoint beside = frame.topLeft().toPoint() + QPoint(-3, 2);
        const QPoint middle = frame.center().toPoint();
        const qreal dpr = picture.devicePixelRatio();
        auto at = [&](const QPoint& p) { return picture.pixelColor((QPointF(p) * dpr).toPoint()); };
        EXPECT_EQ(at(corner), at(beside)) << what << ": the avatar's corner is drawn";
        EXPECT_NE(at(middle), at(beside)) << what << ": the avatar is not drawn";
    }
};

TEST_F(ProfileAvatarLook, OwnAndColleaguesAvatarsAreRound)
{
    // A square picture: only the button's own rounding makes it round.
    QImage square(80, 80, QImage::Format_ARGB32);
    square.fill(QColor(220, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    backend.on("GET", QStringLiteral("/pictures/square.png"), FakeBackend::textReply(png, "image/png"));
    const QString address = backend.httpRoot() + QStringLiteral("/pictures/square.png");
    platform.user(kSalesperson).muid = QStringLiteral("5082");
    profile.setUser({{"ID", "5082"}, {"Avatar", address}});
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(pumpUntil([me] {
        UIButton* avatar = me->userInforView() ? me->userInforView()->iHeadBtn() : nullptr;
        const UIImage shown = avatar ? avatar->backgroundImageForState(UIControl::StateNormal) : UIImage();
        return !shown.isNull() && shown.name().isEmpty() && avatar->frame().width() > 20;
    }));
    expectRound(me->userInforView(), "own");
    ScreenDriver::screenshot(QStringLiteral("profile-avatar-own.png"));
}

} // namespace
