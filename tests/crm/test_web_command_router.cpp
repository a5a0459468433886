// The in-app web page's command addresses, decided without a page: which
// address runs which command with what, and which ones are refused.
#include "crm/WebCommandRouter.h"

#include <gtest/gtest.h>

namespace {

using Kind = WebCommandRouter::Command::Kind;

const QStringList kAllowed{QStringLiteral("127.0.0.1"), QStringLiteral("www.example.com")};

struct Case {
    const char* address;
    const char* page;
    Kind kind;
    QString accountId;
    QStringList pictures;
    QString payload;
};

class RouterTable : public ::testing::TestWithParam<Case> {};

TEST_P(RouterTable, DecidesTheAddress)
{
    const Case& c = GetParam();
    const WebCommandRouter::Command command =
        WebCommandRouter::route(QUrl(QString::fromUtf8(c.address)), QUrl(QString::fromUtf8(c.page)), kAllowed);
    EXPECT_EQ(command.kind, c.kind) << c.address;
    EXPECT_EQ(command.accountId, c.accountId) << c.address;
    EXPECT_EQ(command.pictures, c.pictures) << c.address;
    EXPECT_EQ(command.payload, c.payload) << c.address;
}

const char* const kPage = "http://127.0.0.1:8080/web/links.html";

INSTANTIATE_TEST_SUITE_P(
    Addresses, RouterTable,
    ::testing::Values(
        Case{"boundwx:acc_1", kPage, Kind::Bind, QStringLiteral("acc_1"), {}, {}},
        Case{"boundwx:a:b", kPage, Kind::Bind, QStringLiteral("b"), {}, {}},
        Case{"boundwx:../x", kPage, Kind::Bind, QStringLiteral("../x"), {}, {}},
        Case{"boundwx:%E5%BC%A0", kPage, Kind::Bind, QStringLiteral("张"), {}, {}},
        Case{"boundwx:", kPage, Kind::Refuse, {}, {}, {}},
        Case{"boundwx:a%0Ab", kPage, Kind::Refuse, {}, {}, {}},
        Case{"boundwx:a%09b", kPage, Kind::Refuse, {}, {}, {}},
        Case{"boundwx:a%7Fb", kPage, Kind::Refuse, {}, {}, {}},
        Case{"https://h/x?q=boundwx", kPage, Kind::Refuse, {}, {}, {}},
        Case{"https://h/x?q=sharewx:a,b,c,d", kPage, Kind::Refuse, {}, {}, {}},
        Case{"savewximg:u1,u2", kPage, Kind::SavePictures, {}, {QStringLiteral("u1"), QStringLiteral("u2")}, {}},
        Case{"savewximg:http://h/a.png", kPage, Kind::SavePictures, {}, {QStringLiteral("http://h/a.png")}, {}},
        Case{"x savewximg:u1", kPage, Kind::Refuse, {}, {}, {}},
        Case{"dumpwx:", kPage, Kind::OpenWeChat, {}, {}, {}},
        Case{"dumpwx", kPage, Kind::Refuse, {}, {}, {}},
        Case{"dumpwx:sharewx:t,th,d,p", kPage, Kind::OpenWeChat, {}, {}, {}},
        Case{"sharewx:dumpwx:t", kPage, Kind::Refuse, {}, {}, {}},
        Case{"sharewx:t,th,d", kPage, Kind::Share, {}, {}, QStringLiteral("t,th,d")},
        Case{"boundwx:acc_1", "http://localhost:8080/web/links.html", Kind::Refuse, {}, {}, {}},
        Case{"dumpwx:", "https://other.example.org/", Kind::Refuse, {}, {}, {}},
        Case{"dumpwx:", "about:blank", Kind::Refuse, {}, {}, {}},
        Case{"dumpwx:", "https://WWW.Example.com/page", Kind::OpenWeChat, {}, {}, {}},
        Case{"https://www.example.com/page?a=1", kPage, Kind::Load, {}, {}, {}},
        Case{"https://localhost/page", "http://localhost/", Kind::Load, {}, {}, {}}));

TEST(RouterBinding, AnAccountOfMoreThan128CharactersIsRefused)
{
    const QUrl page(QString::fromLatin1(kPage));
    const QString fits(WebCommandRouter::kMaxAccountIdLength, QLatin1Char('a'));
    EXPECT_EQ(WebCommandRouter::route(QUrl(QStringLiteral("boundwx:") + fits), page, kAllowed).accountId, fits);
    EXPECT_EQ(WebCommandRouter::route(QUrl(QStringLiteral("boundwx:a") + fits), page, kAllowed).kind, Kind::Refuse);
}

TEST(RouterShare, SplitsTheEncodedPayloadIntoFourParts)
{
    const QUrl page(QString::fromLatin1(kPage));
    const auto command = WebCommandRouter::route(QUrl(QStringLiteral("sharewx:a%2Cb,th,d,p")), page, kAllowed);
    ASSERT_EQ(command.kind, Kind::Share);
    const auto share = WebCommandRouter::parseSharePayload(command.payload);
    ASSERT_TRUE(share.has_value());
    EXPECT_EQ(share->title, QStringLiteral("a,b"));
    EXPECT_EQ(share->thumbnailURL, QStringLiteral("th"));
    EXPECT_EQ(share->description, QStringLiteral("d"));
    EXPECT_EQ(share->pageURL, QStringLiteral("p"));

    const auto chinese = WebCommandRouter::parseSharePayload(
        QStringLiteral("%E6%A0%87%E9%A2%98,http://h/t.png,%E6%8F%8F%E8%BF%B0,http://h/p"));
    ASSERT_TRUE(chinese.has_value());
    EXPECT_EQ(chinese->title, QStringLiteral("标题"));
    EXPECT_EQ(chinese->description, QStringLiteral("描述"));

    for (const char* payload : {"t,th,d", "t,th,d,p,x", "", "t"})
        EXPECT_FALSE(WebCommandRouter::parseSharePayload(QString::fromLatin1(payload)).has_value()) << payload;
}

} // namespace
