// The in-app web page's command addresses, decided without a page: which
// address runs which command with what, and which ones are refused.
#include "crm/WebActivationRecord.h"
#include "crm/WebCommandRouter.h"

#include <QVariantList>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Kind = WebCommandRouter::Command::Kind;

const QStringList kAllowed{QStringLiteral("127.0.0.1"), QStringLiteral("www.example.com")};

// One address with everything the router must answer for it. The fields a command does not use are
// left empty and are still compared, so a Bind row also proves that no picture or payload came
// along with the account.
struct Case {
    const char* address;
    const char* page;
    Kind kind;
    QString accountId;
    QStringList pictures;
    QString payload;
};

// Adds no state; the class exists so that the rows below become separate tests, which gtest names
// by index only.
class RouterTable : public ::testing::TestWithParam<Case> {};

TEST_P(RouterTable, DecidesTheAddress)
{
    const Case& c = GetParam();
    // No source is passed here, so these rows also fix the default argument: it must let a command
    // act, as the Bind, Share and OpenWeChat rows expect.
    const WebCommandRouter::Command command =
        WebCommandRouter::route(QUrl(QString::fromUtf8(c.address)), QUrl(QString::fromUtf8(c.page)), kAllowed);
    // EXPECT rather than ASSERT, so that one wrong row shows all of its differing fields. The
    // address is printed because the test's index does not tell which row failed.
    EXPECT_EQ(command.kind, c.kind) << c.address;
    EXPECT_EQ(command.accountId, c.accountId) << c.address;
    EXPECT_EQ(command.pictures, c.pictures) << c.address;
    EXPECT_EQ(command.payload, c.payload) << c.address;
}

// Its host is in kAllowed and it is https without a port, so a row using this page and expecting
// Refuse is refused for its address and not for its origin.
const char* const kPage = "https://127.0.0.1/web/links.html";

// The command must open the address: "x savewximg:u1" is refused, and so is an https address that
// merely holds a command word in its query, rather than being loaded. For an account, escapes are
// decoded before the check, so %0A, %09 and %7F count as control characters, and in "boundwx:a:b"
// the text after the last colon, "b", is the account. "sharewx:t,th,d" still routes as Share
// although it has three parts, because the parts are counted later, by parseSharePayload.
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
        // What follows the command's own text as a query or a fragment (a
        // form sent with GET puts its fields there) names no account or picture.
        Case{"boundwx:acc_good?:acc_evil", kPage, Kind::Bind, QStringLiteral("acc_good"), {}, {}},
        Case{"boundwx:acc_good?", kPage, Kind::Bind, QStringLiteral("acc_good"), {}, {}},
        Case{"boundwx:acc_good?from=page", kPage, Kind::Bind, QStringLiteral("acc_good"), {}, {}},
        Case{"boundwx:acc_good#:acc_evil", kPage, Kind::Bind, QStringLiteral("acc_good"), {}, {}},
        Case{"boundwx:?:acc_evil", kPage, Kind::Refuse, {}, {}, {}},
        Case{"savewximg:https://h/own.png?,https://evil.example/x.png", kPage, Kind::SavePictures, {},
             {QStringLiteral("https://h/own.png")}, {}},
        Case{"savewximg:u1,u2#,https://evil.example/x.png", kPage, Kind::SavePictures, {},
             {QStringLiteral("u1"), QStringLiteral("u2")}, {}},
        Case{"savewximg:u1?savewximg:https://evil.example/x.png", kPage, Kind::SavePictures, {},
             {QStringLiteral("u1")}, {}},
        Case{"https://www.example.com/page?a=1", kPage, Kind::Load, {}, {}, {}},
        Case{"https://localhost/page", "http://localhost/", Kind::Load, {}, {}, {}}));

// A command acts only for the page itself, and only on an allowed origin:
// https on the default port for a bare host, or exactly a listed origin.
struct OriginCase {
    const char* page;
    WebCommandRouter::Source source;
    // Read as a yes or no: Refuse means that no command may act, and another value means that each
    // of them must. The rows write OpenWeChat for yes, though the four addresses tried give
    // different kinds.
    Kind kind;
};

class RouterOrigins : public ::testing::TestWithParam<OriginCase> {};

TEST_P(RouterOrigins, DecideWhetherACommandActs)
{
    const OriginCase& c = GetParam();
    // Both ways of listing an origin: a bare host, standing for https on 443, and a full origin
    // whose scheme, host and port must all match.
    const QStringList allowed{QStringLiteral("www.example.com"), QStringLiteral("http://127.0.0.1:8080")};
    const QUrl page(QString::fromUtf8(c.page));
    // One well-formed address for each command, so that a refusal can only come from the page or
    // the source, and no command can skip the origin check unnoticed.
    for (const char* address : {"dumpwx:", "boundwx:acc", "sharewx:t,,d,https://x.example/p", "savewximg:u1"}) {
        const auto command = WebCommandRouter::route(QUrl(QString::fromLatin1(address)), page, allowed, c.source);
        // An allowed page is tested with EXPECT_NE because the kind changes with the address:
        // "dumpwx:" opens WeChat while "boundwx:acc" binds.
        if (c.kind == Kind::Refuse)
            EXPECT_EQ(command.kind, Kind::Refuse) << c.page << " " << address;
        else
            EXPECT_NE(command.kind, Kind::Refuse) << c.page << " " << address;
    }
    // Ordinary addresses load whoever asks for them.
    EXPECT_EQ(WebCommandRouter::route(QUrl(QStringLiteral("https://x.example/p")), page, allowed, c.source).kind,
              Kind::Load);
}

using Source = WebCommandRouter::Source;

INSTANTIATE_TEST_SUITE_P(
    Pages, RouterOrigins,
    ::testing::Values(OriginCase{"https://www.example.com/p", Source::MainFrame, Kind::OpenWeChat},
                      OriginCase{"https://www.example.com:443/p", Source::MainFrame, Kind::OpenWeChat},
                      OriginCase{"https://www.example.com/p", Source::Frame, Kind::Refuse},
                      OriginCase{"https://www.example.com/p", Source::NewWindow, Kind::Refuse},
                      OriginCase{"http://www.example.com/p", Source::MainFrame, Kind::Refuse},
                      OriginCase{"https://www.example.com:8080/p", Source::MainFrame, Kind::Refuse},
                      OriginCase{"ftp://www.example.com/p", Source::MainFrame, Kind::Refuse},
                      OriginCase{"file://www.example.com/etc/p.html", Source::MainFrame, Kind::Refuse},
                      OriginCase{"https://sub.www.example.com/p", Source::MainFrame, Kind::Refuse},
                      OriginCase{"http://127.0.0.1:8080/web/links.html", Source::MainFrame, Kind::OpenWeChat},
                      OriginCase{"http://127.0.0.1:8080/web/links.html", Source::Frame, Kind::Refuse},
                      OriginCase{"http://127.0.0.1/web/links.html", Source::MainFrame, Kind::Refuse},
                      OriginCase{"https://127.0.0.1:8080/web/links.html", Source::MainFrame, Kind::Refuse},
                      OriginCase{"http://127.0.0.1:8081/web/links.html", Source::MainFrame, Kind::Refuse},
                      OriginCase{"https://127.0.0.1/web/links.html", Source::MainFrame, Kind::Refuse}));

TEST(RouterOrigin, ListedOriginsTakeTheSchemesDefaultPort)
{
    // The page gives no port, so it has to be compared as http on port 80, whether or not the
    // listed origin spells that port out.
    const QUrl page(QStringLiteral("http://pages.example/a"));
    EXPECT_TRUE(WebCommandRouter::originAllowed(page, {QStringLiteral("http://pages.example")}));
    EXPECT_TRUE(WebCommandRouter::originAllowed(page, {QStringLiteral("http://pages.example:80")}));
    // A bare host stands for https, so it does not cover this http page even though the host is
    // the same.
    EXPECT_FALSE(WebCommandRouter::originAllowed(page, {QStringLiteral("pages.example")}));
    EXPECT_FALSE(WebCommandRouter::originAllowed(page, {QStringLiteral("ftp://pages.example")}));
    // Page and entry are identical here and still do not match: listing an ftp origin does not
    // make it able to run commands.
    EXPECT_FALSE(WebCommandRouter::originAllowed(QUrl(QStringLiteral("ftp://pages.example/a")),
                                                 {QStringLiteral("ftp://pages.example")}));
    // An empty URL has an empty host, which must not be taken as equal to an empty or blank entry
    // in the list. Otherwise a stray separator in a setting could allow a page that has no origin.
    EXPECT_FALSE(WebCommandRouter::originAllowed(QUrl(), {QString(), QStringLiteral(" ")}));
}

TEST(RouterBinding, AnAccountOfMoreThan128CharactersIsRefused)
{
    const QUrl page(QString::fromLatin1(kPage));
    // Exactly as long as the limit allows, so the next two checks stand on either side of the
    // boundary.
    const QString fits(WebCommandRouter::kMaxAccountIdLength, QLatin1Char('a'));
    EXPECT_EQ(WebCommandRouter::route(QUrl(QStringLiteral("boundwx:") + fits), page, kAllowed).accountId, fits);
    // The extra "a" before the text makes the account one character too long. The whole command is
    // refused; the account is not cut down to the limit, which would bind a different one.
    EXPECT_EQ(WebCommandRouter::route(QUrl(QStringLiteral("boundwx:a") + fits), page, kAllowed).kind, Kind::Refuse);
}

// --- The page's record of its own activations ----------------------------------------------

constexpr qint64 kNow = 1'700'000'000'000;

// Builds a record made ageMs before the fixed kNow, so the tests never depend on the real clock.
// The default of 10 gives atMs 1'699'999'999'990, recent enough that only the kind and the address
// decide the outcome.
WebActivationRecord::Activation activation(const char* kind, const char* address, qint64 ageMs = 10)
{
    return {QString::fromLatin1(kind), QUrl(QString::fromUtf8(address)), kNow - ageMs};
}

struct VouchCase {
    // How the activation came about. In the rows below "link" and "form" can vouch, while "script"
    // does not, even for an identical address.
    const char* kind;
    const char* recorded;   // the address the record names
    const char* asked;      // the address the page is asked to go to
    bool vouches;
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it must stay in the
// same namespace as VouchCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const VouchCase& c, std::ostream* os)
{
    *os << c.kind << " " << c.recorded << " for " << c.asked;
}

class RecordVouching : public ::testing::TestWithParam<VouchCase> {};

// A record vouches for exactly the address its link or form asks for: a
// query or fragment added to it, by a frame or by the person's own GET form,
// is another address.
TEST_P(RecordVouching, VouchesOnlyForTheExactAddress)
{
    const VouchCase& c = GetParam();
    const QUrl asked(QString::fromUtf8(c.asked));
    EXPECT_EQ(WebActivationRecord::vouchesFor(activation(c.kind, c.recorded), asked, kNow), c.vouches)
        << c.kind << " " << c.recorded << " for " << c.asked;
}

// The match is strict in both directions: a record with "?from=page" does not vouch for the
// address without it, although the router would bind acc_good for either. Even a lone "?" makes a
// different address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RecordVouching,
    ::testing::Values(
        VouchCase{"form", "boundwx:acc_good", "boundwx:acc_good", true},
        VouchCase{"form", "boundwx:acc_good", "boundwx:acc_good?:acc_evil", false},
        VouchCase{"form", "boundwx:acc_good", "boundwx:acc_good?", false},
        VouchCase{"form", "boundwx:acc_good", "boundwx:acc_good?from=page", false},
        VouchCase{"form", "boundwx:acc_good", "boundwx:acc_good#:acc_evil", false},
        // A GET form's record names its submission address, fields and all.
        VouchCase{"form", "boundwx:acc_good?from=page", "boundwx:acc_good?from=page", true},
        VouchCase{"form", "boundwx:acc_good?", "boundwx:acc_good?", true},
        VouchCase{"form", "boundwx:acc_good?from=page", "boundwx:acc_good?from=evil", false},
        VouchCase{"form", "boundwx:acc_good?from=page", "boundwx:acc_good", false},
        VouchCase{"form", "savewximg:https://h/own.png", "savewximg:https://h/own.png?,https://evil.example/x.png",
                  false},
        VouchCase{"link", "savewximg:https://h/own.png", "savewximg:https://h/own.png", true},
        VouchCase{"link", "savewximg:https://h/own.png", "savewximg:https://h/own.png?,https://evil.example/x.png",
                  false},
        VouchCase{"link", "dumpwx:", "dumpwx:", true},
        VouchCase{"link", "dumpwx:", "dumpwx:#x", false},
        VouchCase{"script", "dumpwx:", "dumpwx:", false}));

// A plain TEST may share this name with the parameterised class, because gtest registers the rows
// above under the prefixed suite Addresses/RecordVouching.
TEST(RecordVouching, ARecordOlderThanItsValidityVouchesForNothing)
{
    const QUrl asked(QStringLiteral("dumpwx:"));
    // The limit is inclusive: a record exactly kValidMs old still vouches, and one millisecond
    // more ends it.
    EXPECT_TRUE(WebActivationRecord::vouchesFor(activation("link", "dumpwx:", WebActivationRecord::kValidMs), asked,
                                                kNow));
    EXPECT_FALSE(WebActivationRecord::vouchesFor(
        activation("link", "dumpwx:", WebActivationRecord::kValidMs + 1), asked, kNow));
}

// Whatever a record vouches for binds the account, and saves the pictures,
// that the recorded address names.
TEST(RecordVouching, AVouchedAddressRunsWhatTheRecordNames)
{
    const QUrl page(QString::fromLatin1(kPage));
    const struct {
        const char* recorded;
        QString account;
        QStringList pictures;
    } records[] = {
        {"boundwx:acc_good", QStringLiteral("acc_good"), {}},
        {"boundwx:acc_good?", QStringLiteral("acc_good"), {}},
        {"boundwx:acc_good?from=page", QStringLiteral("acc_good"), {}},
        {"savewximg:https://h/own.png", {}, {QStringLiteral("https://h/own.png")}},
    };
    // Holds every recorded address unchanged, plus variants with an added query or fragment, so
    // each record meets its own address as well as altered ones.
    const char* asked[] = {"boundwx:acc_good", "boundwx:acc_good?", "boundwx:acc_good?from=page",
                           "boundwx:acc_good?:acc_evil", "boundwx:acc_good#:acc_evil",
                           "savewximg:https://h/own.png", "savewximg:https://h/own.png?,https://evil.example/x.png"};
    for (const auto& record : records) {
        for (const char* address : asked) {
            const QUrl url(QString::fromLatin1(address));
            // Pairs that are not vouched for are skipped, since the table above already settles
            // which those are. Only what would really run is compared below.
            if (!WebActivationRecord::vouchesFor(activation("form", record.recorded), url, kNow))
                continue;
            // Routes the address asked for, not the recorded one, since that is what the page
            // would go to. For "boundwx:acc_good?from=page" the router drops the query and must
            // return acc_good, the account the record names.
            const WebCommandRouter::Command command = WebCommandRouter::route(url, page, kAllowed);
            EXPECT_EQ(command.accountId, record.account) << record.recorded << " for " << address;
            EXPECT_EQ(command.pictures, record.pictures) << record.recorded << " for " << address;
        }
    }
}

// The ages the page's record hands back: only a finite one within the
// record's validity is read; any other (not a number, infinite, out of
// range) vouches for nothing.
TEST(RecordAges, OnlyAFiniteAgeWithinTheValidityIsRead)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        QVariant age;
        bool read;
    } cases[] = {
        {QVariant(0.0), true},
        {QVariant(999.5), true},
        {QVariant(double(WebActivationRecord::kValidMs)), true},
        {QVariant(QStringLiteral("12")), true},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), false},
        {QVariant(infinity), false},
        {QVariant(-infinity), false},
        {QVariant(1e300), false},
        {QVariant(-1e300), false},
        {QVariant(-1.0), false},
        {QVariant(double(WebActivationRecord::kValidMs) + 1), false},
        {QVariant(QStringLiteral("NaN")), false},
        {QVariant(QStringLiteral("x")), false},
        {QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age.toString().toStdString());
        // An entry is a list in the order kind, address, age. Kind and address are valid in each
        // case, so the age alone decides whether it is read.
        const QVariantList entry{QStringLiteral("link"), QStringLiteral("dumpwx:"), c.age};
        // The entry is wrapped in a QVariant to make it the single item of an outer list; bare
        // braces around a QVariantList could copy it instead of nesting it.
        const QList<WebActivationRecord::Activation> read =
            WebActivationRecord::activations(QVariantList{QVariant(entry)}, kNow);
        // Must be an ASSERT: read.first() below needs a list that is not empty.
        ASSERT_EQ(read.size(), c.read ? 1 : 0);
        if (!c.read)
            continue;
        // The age is taken back from kNow with its fraction dropped: 999.5 becomes 999, giving
        // atMs 1'699'999'999'001.
        EXPECT_EQ(read.first().atMs, kNow - qint64(c.age.toDouble()));
        // Joins the two halves: an age that was accepted, including one of exactly kValidMs, must
        // also count as valid when vouching.
        EXPECT_TRUE(WebActivationRecord::vouchesFor(read.first(), QUrl(QStringLiteral("dumpwx:")), kNow));
    }
}

TEST(RouterShare, SplitsTheEncodedPayloadIntoFourParts)
{
    const QUrl page(QString::fromLatin1(kPage));
    const auto command = WebCommandRouter::route(QUrl(QStringLiteral("sharewx:a%2Cb,th,d,p")), page, kAllowed);
    ASSERT_EQ(command.kind, Kind::Share);
    // The payload arrives still encoded and is split at its plain commas before each part is
    // decoded. "a%2Cb,th,d,p" therefore gives four parts with the title "a,b"; decoding first
    // would give five parts and no result.
    const auto share = WebCommandRouter::parseSharePayload(command.payload);
    ASSERT_TRUE(share.has_value());
    EXPECT_EQ(share->title, QStringLiteral("a,b"));
    EXPECT_EQ(share->thumbnailURL, QStringLiteral("th"));
    EXPECT_EQ(share->description, QStringLiteral("d"));
    EXPECT_EQ(share->pageURL, QStringLiteral("p"));

    // Calls the parser without the router, to show that escapes are decoded as UTF-8 and that
    // addresses containing colons and slashes do not disturb the split.
    const auto chinese = WebCommandRouter::parseSharePayload(
        QStringLiteral("%E6%A0%87%E9%A2%98,http://h/t.png,%E6%8F%8F%E8%BF%B0,http://h/p"));
    ASSERT_TRUE(chinese.has_value());
    EXPECT_EQ(chinese->title, QStringLiteral("标题"));
    EXPECT_EQ(chinese->description, QStringLiteral("描述"));

    // Exactly four parts are required, neither fewer nor more. Since the router passes "t,th,d" on
    // as Share, a caller has to check the optional before using it.
    for (const char* payload : {"t,th,d", "t,th,d,p,x", "", "t"})
        EXPECT_FALSE(WebCommandRouter::parseSharePayload(QString::fromLatin1(payload)).has_value()) << payload;
}

} // namespace
