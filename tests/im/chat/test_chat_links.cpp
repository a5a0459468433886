// The links of a chat's texts: what a person's text becomes (a "网页链接"
// or plain text) and which page a tap on it opens; an address without a
// scheme opens as https, any scheme but http and https opens nothing.
#include "ChatTest.h"

#include "im/centre/UIWebViewController.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"

#include <gtest/gtest.h>

namespace {

using ChatLinks = ChatTest;

// The address a "网页链接" of `text` carries, as the link pattern took it;
// none when the text shows no link.
std::optional<QString> drawnLink(const QString& text)
{
    NSAttributedString shown(text);
    const QList<VKRichTextRunPtr> runs = VKRichTextRunShortURL::runsForAttributedString(shown);
    if (runs.isEmpty())
        return std::nullopt;
    return runs.last()->url();
}

TEST_F(ChatLinks, ATappedLinkOpensItsWebAddressAndNothingElse)
{
    auto* chat = openUser(QStringLiteral("1024"));
    struct Case {
        QString text;
        bool drawn;      // shown as "网页链接"
        QString page;    // what a tap opens; "" nothing
    };
    const QList<Case> cases{
        {QStringLiteral("看 www.links.test 好"), true, QStringLiteral("https://www.links.test")},
        {QStringLiteral("www.links.test/a/b?c=1#d"), true, QStringLiteral("https://www.links.test/a/b?c=1#d")},
        {QStringLiteral("看 http://links.test/a 好"), true, QStringLiteral("http://links.test/a")},
        {QStringLiteral("看 https://links.test:8443/a 好"), true, QStringLiteral("https://links.test:8443/a")},
        {QStringLiteral("WWW.Links.TEST/Path"), true, QStringLiteral("https://www.links.test/Path")},
        {QStringLiteral("HTTP://Links.Test/A"), true, QStringLiteral("http://links.test/A")},
        {QStringLiteral("Https://links.test"), true, QStringLiteral("https://links.test")},
        // A sentence's closing marks are no part of the address.
        {QStringLiteral("看 www.links.test, 好"), true, QStringLiteral("https://www.links.test")},
        {QStringLiteral("见 www.links.test."), true, QStringLiteral("https://www.links.test")},
        {QStringLiteral("见 http://links.test/a;"), true, QStringLiteral("http://links.test/a")},
        {QStringLiteral("是 http://links.test/a?"), true, QStringLiteral("http://links.test/a")},
        {QStringLiteral("(见 http://links.test/a)"), true, QStringLiteral("http://links.test/a")},
        {QStringLiteral("见 http://links.test/a_(b)"), true, QStringLiteral("http://links.test/a_(b)")},
        {QStringLiteral("www.links.test。好"), true, QStringLiteral("https://www.links.test")},
        // Other schemes are drawn as links by the pattern but open nothing.
        {QStringLiteral("看 file://links.test/etc 好"), true, QString()},
        {QStringLiteral("FILE://links.test"), true, QString()},
        {QStringLiteral("看 ftp://links.test 好"), true, QString()},
        // Texts that are no links: a tap on a link run carrying them opens nothing.
        {QStringLiteral("javascript:alert(1)"), false, QString()},
        {QStringLiteral("JavaScript:alert(1)"), false, QString()},
        {QStringLiteral("tel:10086"), false, QString()},
        {QStringLiteral("data:text/html,hi"), false, QString()},
        {QStringLiteral("links"), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<QString> drawn = drawnLink(c.text);
        EXPECT_EQ(drawn.has_value(), c.drawn);
        auto run = std::make_shared<VKRichTextRunShortURL>();
        run->setUrl(drawn.value_or(c.text));
        chat->touchEndRun(nullptr, run);
        settle();
        if (c.page.isEmpty()) {
            EXPECT_EQ(top(), chat);
            EXPECT_FALSE(UIMessageDialogViewController::linkAddress(run->url()).isValid());
            continue;
        }
        auto* page = qobject_cast<UIWebViewController*>(top());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->url(), c.page);
        navigation()->popViewController(false);
        settle();
        ASSERT_EQ(top(), chat);
    }
}

// A "www." link in a row, tapped as a person does, opens its page as https.
TEST_F(ChatLinks, ALinkWithoutASchemeTappedInARowOpensItsPage)
{
    personMessage("1024", false, 0, QStringLiteral("报价单在 www.links.test/quote 上，请看"), kStart);
    personMessage("1024", true, 0, QStringLiteral("好的，马上看"), kStart + 30);
    auto* chat = openUser(QStringLiteral("1024"));
    VKRichTextView* label = messageLabelAt(chat, 0);
    ASSERT_NE(label, nullptr);
    ScreenDriver::screenshot(QStringLiteral("imchat_link_without_scheme.png"));
    ASSERT_TRUE(tapLastRun(label));
    auto* page = qobject_cast<UIWebViewController*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), QStringLiteral("https://www.links.test/quote"));
}

} // namespace
